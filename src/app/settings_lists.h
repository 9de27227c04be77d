#pragma once
// The three lists the pages offer from the settings file, and FreeCellValue.
// An entry with an empty name is skipped, so the lists are indexed by the
// position of the entry in its combo box, not by the key number.
#include <cstdint>
#include <string>
#include <vector>

#include "service/ini_profile.h"

struct PrintSequenceList {
  std::vector<std::string> names;  // for the three sequence combo boxes
  std::vector<std::string> texts;
};

struct DisplayConfigList {
  std::vector<std::string> names;  // for DisplayConfigComboBox
  std::vector<std::string> inicializacia, identifikacia, prvySkok, druhySkok;
};

struct LogotypeList {
  std::vector<std::string> names;  // for LogotypComboBox
  std::vector<std::string> paths;
};

// Entries 1 ... 10 (11 ... 20 exist for hand editing only); one empty entry when none is named.
PrintSequenceList LoadPrintSequences(const IniProfile& ini);
// Entries 1 ... 15; no placeholder when none is named.
DisplayConfigList LoadDisplayConfigs(const IniProfile& ini);
// Entries 1 ... 10; one empty entry when none is named.
LogotypeList LoadLogotypes(const IniProfile& ini);
