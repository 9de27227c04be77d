/*
 * Reads three named lists from sections of an IniProfile. Each loader walks numbered keys from 1
 * to its limit and skips a number whose name is empty. It pushes the name and its data together,
 * so the vectors of one list stay the same length and are indexed by the entry's position.
 */
#include "app/settings_lists.h"

#include "service/settings_file.h"

using namespace settings_keys;

PrintSequenceList LoadPrintSequences(const IniProfile& ini) {
  PrintSequenceList list;
  for (int n = 1; n <= 10; ++n) {
    const std::string i = std::to_string(n);
    std::string name = ini.ReadString(kPrintSeq, "print_seq_name" + i, "");
    // Example: names at keys 1 and 3 only give two entries, and the one from key 3 sits at index
    // 1.
    if (name.empty()) continue;
    list.texts.push_back(ini.ReadString(kPrintSeq, "print_seq_str" + i, ""));
    list.names.push_back(std::move(name));
  }
  // A single empty entry, so a combo box built from the list always has one item.
  if (list.names.empty()) {
    list.names.emplace_back();
    list.texts.emplace_back();
  }
  return list;
}

DisplayConfigList LoadDisplayConfigs(const IniProfile& ini) {
  DisplayConfigList list;
  for (int n = 1; n <= 15; ++n) {
    const std::string i = std::to_string(n);
    std::string name = ini.ReadString(kDisplayConfig, "display_name" + i, "");
    if (name.empty()) continue;
    list.names.push_back(std::move(name));
    // A missing data key reads as an empty string, so every vector still grows with each name.
    list.inicializacia.push_back(ini.ReadString(kDisplayConfig, "inicializacia" + i, ""));
    list.identifikacia.push_back(ini.ReadString(kDisplayConfig, "identifikacia" + i, ""));
    list.prvySkok.push_back(ini.ReadString(kDisplayConfig, "prvy_skok" + i, ""));
    list.druhySkok.push_back(ini.ReadString(kDisplayConfig, "druhy_skok" + i, ""));
  }
  return list;
}

LogotypeList LoadLogotypes(const IniProfile& ini) {
  LogotypeList list;
  for (int n = 1; n <= 10; ++n) {
    const std::string i = std::to_string(n);
    std::string name = ini.ReadString(kLogotyp, "logotyp_name" + i, "");
    if (name.empty()) continue;
    list.paths.push_back(ini.ReadString(kLogotyp, "logotyp_path" + i, ""));
    list.names.push_back(std::move(name));
  }
  if (list.names.empty()) {
    list.names.emplace_back();
    list.paths.emplace_back();
  }
  return list;
}
