#pragma once
// One copy of the tool per user session: an exclusive flock on a lock file
// named after the lock. The lock is held until the process ends.
#include <string>

class SingleInstanceLock {
 public:
  enum class State { Acquired, AlreadyRunning, Unavailable };

  // folder empty: $XDG_RUNTIME_DIR, or /tmp when that is unset.
  static SingleInstanceLock Acquire(const std::string& name, const std::string& folder = {});

  SingleInstanceLock(SingleInstanceLock&& other) noexcept;
  SingleInstanceLock& operator=(SingleInstanceLock&&) = delete;
  ~SingleInstanceLock();

  State state() const { return state_; }
  // Unavailable (no lock file could be made) does not stop the tool from running.
  bool alreadyRunning() const { return state_ == State::AlreadyRunning; }
  const std::string& path() const { return path_; }

 private:
  SingleInstanceLock(State state, int fd, std::string path)
      : state_(state), fd_(fd), path_(std::move(path)) {}
  State state_;
  int fd_;
  std::string path_;
};
