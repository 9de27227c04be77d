#pragma once
// Waiting on a descriptor that a stop request of the calling thread can cut short.
#include <chrono>
#include <optional>

enum class WaitOutcome { Ready, TimedOut, Stopped };

using Deadline = std::optional<std::chrono::steady_clock::time_point>;

// Sleeps in poll() until fd reports one of events, the deadline passes (none =
// no limit) or the thread's current stop token (thread_stop.h) is triggered.
// revents receives what poll() reported for fd. Throws PortError when poll fails.
WaitOutcome WaitFdReady(int fd, short events, Deadline deadline, short* revents = nullptr);

// Milliseconds poll() should sleep to reach the deadline: rounded up, so a
// wait never ends early and then spins on a zero time-out; -1 without a deadline.
int PollTimeoutMs(Deadline deadline, std::chrono::steady_clock::time_point now);

// An eventfd that wakes a poll() from another thread.
class WakeFd {
 public:
  WakeFd();  // throws PortError
  ~WakeFd();
  WakeFd(const WakeFd&) = delete;
  WakeFd& operator=(const WakeFd&) = delete;
  int fd() const { return fd_; }
  void Signal();
  void Drain();

 private:
  int fd_ = -1;
};
