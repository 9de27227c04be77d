/*
 * Only exact matches count and other arguments are skipped. A repeated switch appends its suffix
 * again.
 */
#include "app/command_line.h"

CommandLineModes ParseCommandLine(const std::vector<std::string>& args) {
  CommandLineModes m;
  for (const auto& a : args) {
    if (a == "/setup") {
      m.setup = true;
      m.captionSuffix += " /setup";
    } else if (a == "/expert6100") {
      m.expert = true;
      m.captionSuffix += " /expert6100";
    }
  }
  return m;
}
