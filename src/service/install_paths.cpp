/*
 * Works out, from the path of the running executable, whether it sits in an installed layout and
 * which existing data folders it can use: the one beside bin/ first, then the build prefix's
 * folder when one was compiled in.
 */
#include "service/install_paths.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {
fs::path BesideBin(const std::string& executable) {
  return fs::path(executable).parent_path() / kDataFolderFromBin;
}
}  // namespace

bool RunsInstalled(const std::string& executable) {
  if (executable.empty()) return false;
  std::error_code ec;
  // The error_code form never throws; a missing or unreadable folder simply gives false.
  return fs::is_directory(BesideBin(executable), ec);
}

std::vector<std::string> ToolDataFolders(const std::string& executable) {
  std::vector<std::string> folders;
  std::vector<fs::path> candidates;
  if (!executable.empty()) candidates.push_back(BesideBin(executable));
#ifdef KR5100SK_INSTALL_DATADIR
  candidates.emplace_back(KR5100SK_INSTALL_DATADIR);
#endif
  for (const fs::path& c : candidates) {
    std::error_code ec;
    // Resolving ".." and links makes the two candidates comparable, so one folder reached both
    // ways is listed once.
    const fs::path real = fs::canonical(c, ec);
    if (ec || !fs::is_directory(real, ec)) continue;
    if (std::find(folders.begin(), folders.end(), real.string()) == folders.end())
      folders.push_back(real.string());
  }
  return folders;
}
