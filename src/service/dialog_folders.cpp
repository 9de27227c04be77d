#include "service/dialog_folders.h"

#include <filesystem>

#include "service/ini_profile.h"

namespace {
constexpr const char* kFolders = "Folders";
}

// Reads and writes one remembered folder per kind in the [Folders] section of the profile passed
// in.
std::string RememberedFolder(const IniProfile& ini, const std::string& kind) {
  if (kind.empty()) return {};
  return ini.ReadString(kFolders, kind, "");
}

void RememberFolder(IniProfile& ini, const std::string& kind, const std::string& filePath) {
  if (kind.empty() || filePath.empty()) return;
  // A bare file name such as "a.bin" has an empty parent path, so nothing is remembered for it.
  const std::string folder = std::filesystem::path(filePath).parent_path().string();
  if (!folder.empty()) ini.WriteString(kFolders, kind, folder);
}
