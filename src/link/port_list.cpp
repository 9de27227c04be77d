/*
 * Builds the raw port lists from the file system: device paths from a sysfs tty tree, existing
 * paths from a colon list, and by-id symlinks paired with the device each resolves to. Helpers
 * then sort and de-duplicate names, label a choice, append a configured port the lists lack, and
 * collapse paths that reach the same device. Missing folders and files are handled through error
 * codes. The one exception is an unreadable tty tree, which throws.
 */
#include "link/port_list.h"

#include <fcntl.h>
#include <linux/serial.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <system_error>

#include "link/trf_port.h"

namespace fs = std::filesystem;

namespace {

// Legacy ttyS entries exist for every possible 8250 slot; only a port whose
// UART type is known is a real one. Newer kernels publish the type in sysfs.
bool IsRealUart(const fs::path& entry, const std::string& devPath) {
  std::ifstream typeFile(entry / "type");
  int type = 0;
  // A readable nonzero UART type in sysfs decides. Without that file, the device is opened
  // non-blocking and without becoming the controlling terminal, so the serial ioctl can ask the
  // driver instead.
  if (typeFile >> type) return type != 0;
  const int fd = ::open(devPath.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  // A ttyS device that cannot be opened is treated as not real and is not listed.
  if (fd < 0) return false;
  serial_struct info{};
  const bool real = ioctl(fd, TIOCGSERIAL, &info) == 0 && info.type != PORT_UNKNOWN;
  ::close(fd);
  return real;
}

}  // namespace

std::vector<std::string> ListTtyPorts(const std::string& sysClassTty, const std::string& devDir) {
  std::vector<std::string> ports;
  std::error_code ec;
  fs::directory_iterator it(sysClassTty, ec);
  if (ec) throw PortError("cannot list " + sysClassTty + ": " + ec.message());
  for (const fs::directory_entry& entry : it) {
    const std::string name = entry.path().filename().string();
    std::error_code linkError;
    // Entries without a device link are skipped. A failed check also counts as missing, because
    // exists reports false through the error code.
    if (!fs::exists(entry.path() / "device", linkError)) continue;
    const std::string devPath = devDir + "/" + name;
    // rfind at position 0 is a prefix test, so ttyS0 and ttyS12 get the UART check and ttyUSB0
    // does not.
    if (name.rfind("ttyS", 0) == 0 && !IsRealUart(entry.path(), devPath)) continue;
    ports.push_back(devPath);
  }
  return ports;
}

std::vector<std::string> ExistingExtraPorts(const std::string& colonList) {
  std::vector<std::string> ports;
  size_t start = 0;
  // The <= bound visits the piece after a final colon. Example: "a::b:" yields a, "", b, "", and
  // the empty pieces are skipped.
  while (start <= colonList.size()) {
    size_t end = colonList.find(':', start);
    if (end == std::string::npos) end = colonList.size();
    const std::string path = colonList.substr(start, end - start);
    std::error_code ec;
    if (!path.empty() && fs::exists(path, ec)) ports.push_back(path);
    start = end + 1;
  }
  return ports;
}

void SortPortNames(std::vector<std::string>& names) {
  std::sort(names.begin(), names.end());
  // unique removes only adjacent equals, which is why it must follow the sort.
  names.erase(std::unique(names.begin(), names.end()), names.end());
}

std::string PortChoiceLabel(const PortChoice& choice) {
  return choice.target.empty() ? choice.path : choice.path + " \u2192 " + choice.target;
}

std::string ResolvedDevice(const std::string& path) {
  std::error_code ec;
  const fs::path real = fs::canonical(path, ec);
  // Any failure, such as a missing path or a broken link, yields an empty string.
  return ec ? std::string() : real.string();
}

std::vector<PortChoice> ListByIdLinks(const std::string& byIdDir) {
  std::vector<PortChoice> links;
  std::error_code ec;
  fs::directory_iterator it(byIdDir, ec);
  if (ec) return links;
  for (const fs::directory_entry& entry : it) {
    const std::string path = entry.path().string();
    std::string target = ResolvedDevice(path);
    // Links that do not resolve, and entries whose canonical path is the entry itself, are left
    // out.
    if (!target.empty() && target != path) links.push_back({path, std::move(target)});
  }
  std::sort(links.begin(), links.end(),
            [](const PortChoice& a, const PortChoice& b) { return a.path < b.path; });
  return links;
}

std::vector<PortChoice> WithConfiguredPort(std::vector<PortChoice> choices,
                                           const std::string& configured) {
  // The list is returned unchanged when nothing is configured, when a choice already has exactly
  // that path, or when the path does not exist.
  if (configured.empty()) return choices;
  for (const PortChoice& c : choices)
    if (c.path == configured) return choices;
  std::error_code ec;
  if (!fs::exists(configured, ec)) return choices;
  std::string target;
  if (fs::is_symlink(configured, ec)) target = ResolvedDevice(configured);
  // Only a symlink gets a target. A target equal to the path is dropped, so the label shows no
  // arrow.
  choices.push_back({configured, target == configured ? std::string() : target});
  return choices;
}

std::vector<std::string> DistinctDevices(const std::vector<std::string>& paths) {
  std::vector<std::string> distinct;
  std::set<std::string> seen;
  for (const std::string& path : paths) {
    struct stat st {};
    std::string key;
    // Character devices are compared by device number, other files by file system and inode, and
    // paths that fail stat by their text. stat follows links, so a by-id link and its ttyUSB
    // device share a key, and only the first of them is kept.
    if (::stat(path.c_str(), &st) != 0)
      key = "name:" + path;
    else if (S_ISCHR(st.st_mode))
      key = "chr:" + std::to_string(st.st_rdev);
    else
      key = "file:" + std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino);
    if (seen.insert(key).second) distinct.push_back(path);
  }
  return distinct;
}
