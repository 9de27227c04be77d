#include "service/single_instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

SingleInstanceLock SingleInstanceLock::Acquire(const std::string& name, const std::string& folder) {
  std::string dir = folder;
  if (dir.empty()) {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    dir = runtime && *runtime ? runtime : "/tmp";
  }
  std::string path = dir + "/" + name + ".lock";
  // O_NOFOLLOW: in a shared folder such as /tmp the name must not lead elsewhere.
  // Read access suffices for flock, so another user's lock file still counts.
  int fd = open(path.c_str(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) return SingleInstanceLock(State::Unavailable, -1, path);
  int rc;
  do {
    rc = flock(fd, LOCK_EX | LOCK_NB);
  } while (rc != 0 && errno == EINTR);
  if (rc != 0) {
    const bool held = errno == EWOULDBLOCK;
    close(fd);
    return SingleInstanceLock(held ? State::AlreadyRunning : State::Unavailable, -1, path);
  }
  return SingleInstanceLock(State::Acquired, fd, path);
}

SingleInstanceLock::SingleInstanceLock(SingleInstanceLock&& other) noexcept
    : state_(other.state_), fd_(other.fd_), path_(std::move(other.path_)) {
  other.fd_ = -1;
}

SingleInstanceLock::~SingleInstanceLock() {
  if (fd_ >= 0) close(fd_);
}
