#include "link/private_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

namespace fs = std::filesystem;

bool CreatePrivateFolders(const std::string& path) {
  if (path.empty()) return false;
  std::error_code ec;
  if (fs::is_directory(path, ec)) return true;
  const fs::path folder(path);
  const fs::path parent = folder.parent_path();
  if (!parent.empty() && parent != folder && !CreatePrivateFolders(parent.string())) return false;
  if (::mkdir(path.c_str(), kPrivateFolderMode) == 0) return true;
  return errno == EEXIST && fs::is_directory(path, ec);
}

std::FILE* OpenPrivateFile(const std::string& path, PrivateOpen how) {
  // Truncated only once it is known to be ours (below).
  const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | (how == PrivateOpen::Append ? O_APPEND : 0);
  const int fd = ::open(path.c_str(), flags, kPrivateFileMode);
  if (fd < 0) return nullptr;
  struct stat st {};
  // A file left by an older version (or by someone else) is made private, or
  // refused, before a byte of ours goes into it.
  const bool usable = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
                      ((st.st_mode & 077) == 0 || ::fchmod(fd, st.st_mode & 0700) == 0) &&
                      (how == PrivateOpen::Append || ::ftruncate(fd, 0) == 0);
  if (!usable) {
    ::close(fd);
    return nullptr;
  }
  std::FILE* file = ::fdopen(fd, how == PrivateOpen::Append ? "a" : "w");
  if (!file) ::close(fd);
  return file;
}

bool WritePrivateFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes) {
  const fs::path target(path);
  std::string temp = (target.parent_path() / ("." + target.filename().string() + ".XXXXXX")).string();
  // mkstemp creates the file 0600 and exclusively.
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = ::fchmod(fd, kPrivateFileMode) == 0;  // before the first byte, whatever the C library did
  size_t done = 0;
  while (ok && done < bytes.size()) {
    const ssize_t w = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (w > 0) done += static_cast<size_t>(w);
    else if (!(w < 0 && errno == EINTR)) ok = false;
  }
  ok = ok && ::fsync(fd) == 0;
  ok = ::close(fd) == 0 && ok;
  ok = ok && ::rename(temp.c_str(), path.c_str()) == 0;
  if (!ok) ::unlink(temp.c_str());
  return ok;
}
