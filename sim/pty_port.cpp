/*
 * Opens a pseudo-terminal pair, keeps both ends open and puts the slave into raw 9600 8N1.
 * makeLink can also name the slave path through a symlink. The destructor removes that symlink
 * only while it still points at this port, then closes both ends. Failures throw
 * std::runtime_error carrying the strerror text.
 */
#include "pty_port.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace {
// Reads errno when it is called, so callers that close a descriptor first save errno and restore
// it around the close.
[[noreturn]] void fail(const std::string& what) {
  throw std::runtime_error(what + ": " + std::strerror(errno));
}
}  // namespace

PtyPort::PtyPort() {
  master_ = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (master_ < 0) fail("posix_openpt");
  char name[128];
  if (grantpt(master_) != 0 || unlockpt(master_) != 0 || ptsname_r(master_, name, sizeof name) != 0) {
    int e = errno;
    ::close(master_);
    errno = e;
    fail("pseudo-terminal");
  }
  path_ = name;
  slave_ = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (slave_ < 0) {
    int e = errno;
    ::close(master_);
    errno = e;
    fail("open " + path_);
  }
  // Raw 9600 8N1 until the tool sets its own line.
  termios t{};
  tcgetattr(slave_, &t);
  cfmakeraw(&t);
  cfsetspeed(&t, B9600);
  tcsetattr(slave_, TCSANOW, &t);
}

PtyPort::~PtyPort() {
  if (!link_.empty()) {
    char target[256];
    // readlink does not terminate its text, so only n bytes are compared; a link that now names
    // another path is left in place.
    ssize_t n = readlink(link_.c_str(), target, sizeof target - 1);
    if (n > 0 && std::string(target, static_cast<size_t>(n)) == path_) ::unlink(link_.c_str());
  }
  if (slave_ >= 0) ::close(slave_);
  if (master_ >= 0) ::close(master_);
}

int PtyPort::lineSpeed() const { return ptyLineSpeed(master_); }

void PtyPort::makeLink(const std::string& linkPath) {
  struct stat st {};
  // lstat looks at the link itself, so a dangling link is still replaced, while a regular file or
  // directory at that path is refused.
  if (lstat(linkPath.c_str(), &st) == 0) {
    if (!S_ISLNK(st.st_mode)) throw std::runtime_error(linkPath + " exists and is not a symlink");
    if (::unlink(linkPath.c_str()) != 0) fail("unlink " + linkPath);
  }
  if (::symlink(path_.c_str(), linkPath.c_str()) != 0) fail("symlink " + linkPath);
  link_ = linkPath;
}
