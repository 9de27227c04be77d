/*
 * Lets a blocking wait on a descriptor end early when the calling thread's stop token is
 * triggered. A per-thread eventfd is polled beside the target descriptor, and a stop callback
 * writes to it, so poll wakes without waiting for the deadline. PollTimeoutMs turns an optional
 * deadline into poll's millisecond argument.
 */
#include "link/stop_wait.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <memory>
#include <stop_token>
#include <string>

#include "link/thread_stop.h"
#include "link/trf_port.h"

WakeFd::WakeFd() : fd_(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {
  if (fd_ < 0) throw PortError(std::string("cannot create an event descriptor: ") + std::strerror(errno));
}

WakeFd::~WakeFd() {
  if (fd_ >= 0) ::close(fd_);
}

void WakeFd::Signal() {
  const uint64_t one = 1;
  // A full counter still leaves the descriptor readable, so a failed write loses nothing.
  [[maybe_unused]] ssize_t r = ::write(fd_, &one, sizeof one);
}

void WakeFd::Drain() {
  uint64_t value = 0;
  [[maybe_unused]] ssize_t r = ::read(fd_, &value, sizeof value);
}

int PollTimeoutMs(Deadline deadline, std::chrono::steady_clock::time_point now) {
  using namespace std::chrono;
  if (!deadline) return -1;
  if (*deadline <= now) return 0;
  // Rounding up keeps a wait from ending just short of its deadline: 0.3 ms left gives 1, not 0.
  // No deadline gives -1, which waits indefinitely.
  const auto left = ceil<milliseconds>(*deadline - now).count();
  return left > INT_MAX ? INT_MAX : static_cast<int>(left);
}

namespace {

// One wake descriptor per thread that has a stop token, made on first use.
WakeFd& ThreadWake() {
  thread_local std::unique_ptr<WakeFd> wake;
  if (!wake) wake = std::make_unique<WakeFd>();
  return *wake;
}

}  // namespace

WaitOutcome WaitFdReady(int fd, short events, Deadline deadline, short* revents) {
  using clock = std::chrono::steady_clock;
  const std::stop_token token = CurrentStopToken();
  if (token.stop_requested()) return WaitOutcome::Stopped;

  WakeFd* wake = nullptr;
  if (token.stop_possible()) {
    wake = &ThreadWake();
    wake->Drain();  // left signalled by an earlier token of this thread
  }
  auto signal = [wake] {
    if (wake) wake->Signal();
  };
  // If the token is already stopped by now, the callback runs during construction and the wake
  // descriptor is signalled at once.
  std::stop_callback<decltype(signal)> onStop(token, signal);

  for (;;) {
    pollfd fds[2] = {{fd, events, 0}, {wake ? wake->fd() : -1, POLLIN, 0}};
    const int r = ::poll(fds, wake ? 2 : 1, PollTimeoutMs(deadline, clock::now()));
    if (r < 0) {
      if (errno == EINTR) continue;
      throw PortError(std::string("poll failed: ") + std::strerror(errno));
    }
    // The stop check comes before readiness, so a stop wins even when the descriptor is also
    // ready. A wake on its own just loops back to this check.
    if (token.stop_requested()) return WaitOutcome::Stopped;
    if (fds[0].revents != 0) {
      if (revents) *revents = fds[0].revents;
      return WaitOutcome::Ready;
    }
    // Without a deadline the loop ends only on readiness or a stop.
    if (deadline && clock::now() >= *deadline) return WaitOutcome::TimedOut;
  }
}
