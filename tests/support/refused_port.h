#pragma once
// A port that refuses the tool in one of the two ways a search must name:
// held by another program (an exclusive lock on it), or closed to this user
// (DeniedAccess, which reaches only threads created after it). In place from
// construction until Release or destruction.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "support/denied_access.h"

class RefusedPort {
 public:
  RefusedPort(const std::string& path, bool busy) {
    if (busy) {
      holder_ = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
      inPlace_ = holder_ >= 0 && ::flock(holder_, LOCK_EX | LOCK_NB) == 0;
    } else {
      denied_ = std::make_unique<DeniedAccess>(path);
      inPlace_ = true;
    }
  }
  ~RefusedPort() { Release(); }
  RefusedPort(const RefusedPort&) = delete;
  RefusedPort& operator=(const RefusedPort&) = delete;

  // False when the lock could not be taken: the test would prove nothing.
  bool InPlace() const { return inPlace_; }
  void Release() {
    denied_.reset();
    if (holder_ >= 0) ::close(holder_);
    holder_ = -1;
  }

 private:
  int holder_ = -1;
  std::unique_ptr<DeniedAccess> denied_;
  bool inPlace_ = false;
};
