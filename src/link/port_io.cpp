// Data and queue operations of the open port.
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "link/modem_lines.h"
#include "link/port_deadlines.h"
#include "link/trf_port_impl.h"

namespace {
using Clock = std::chrono::steady_clock;

[[noreturn]] void Fail(const std::string& what) {
  // errno is captured first because building the message, strerror included, may change it.
  const int err = errno;
  throw PortError(what + ": " + std::strerror(err), err);
}

Deadline After(Clock::time_point start, std::optional<uint64_t> ms) {
  if (!ms) return std::nullopt;
  // Far limits (-1 = 0xFFFFFFFF ms) stay far without overflowing the clock.
  constexpr uint64_t kMaxMs = uint64_t{1} << 40;
  // Example: ms = 0xFFFFFFFF is above 2^40, so the deadline becomes start plus 2^40 ms, roughly 34
  // years. A nullopt limit gives no deadline at all.
  return start + std::chrono::milliseconds(static_cast<int64_t>(*ms < kMaxMs ? *ms : kMaxMs));
}
}  // namespace

// A driver call failed: a vanished device marks the line lost before the error goes up.
[[noreturn]] static void FailOn(TRFPort::Impl& port, const std::string& what) {
  // MarkLost may itself change errno, so the driver's error is saved and restored for Fail to
  // report.
  if (IsLineGoneError(errno)) {
    const int err = errno;
    port.MarkLost();
    errno = err;
  }
  Fail(what);
}

int TRFPort::InputCount() {
  int count = 0;
  if (ioctl(impl_->RequireFd(), FIONREAD, &count) != 0) FailOn(*impl_, "cannot count the input queue");
  return count;
}

int TRFPort::OutputCount() {
  int count = 0;
  if (ioctl(impl_->RequireFd(), TIOCOUTQ, &count) != 0) FailOn(*impl_, "cannot count the output queue");
  return count;
}

void TRFPort::ClearBuffer(bool input, bool output) {
  if (!input && !output) return;
  const int which = input && output ? TCIOFLUSH : input ? TCIFLUSH : TCOFLUSH;
  if (tcflush(impl_->RequireFd(), which) != 0) FailOn(*impl_, "cannot clear the port's queues");
}

uint32_t TRFPort::ModemStatus() {
  ModemStatusSource source;
  {
    std::lock_guard lock(impl_->settingsMutex);
    source = impl_->modemSource;
  }
  // The source is copied under the lock and called outside it, so it never runs while
  // settingsMutex is held. When the driver reports no modem lines, CTS and DSR are reported as
  // set.
  if (source) return source();
  const std::optional<uint32_t> lines = ReadModemLines(impl_->RequireFd());
  return lines ? *lines : (kModemCts | kModemDsr);
}

int TRFPort::Read(uint8_t* buffer, int n) {
  if (n <= 0) return 0;
  const int f = impl_->RequireFd();
  const ReadLimits limits = ComputeReadLimits(Timeouts(), n);
  const std::shared_ptr<WireTrace> trace = impl_->Trace();
  const Clock::time_point start = Clock::now();
  // An immediate read gets a deadline that has already passed, so the poll returns at once and
  // only bytes already queued are taken.
  const Deadline total = limits.immediate ? Deadline(start) : After(start, limits.totalMs);
  Clock::time_point lastByte = start;
  int got = 0;
  while (got < n) {
    Deadline deadline = total;
    // Before the first byte only the total limit applies. After it, the inter-byte gap is measured
    // from the last byte, and whichever deadline comes first ends the wait.
    if (got > 0 && limits.intervalMs) {
      const Deadline gap = After(lastByte, limits.intervalMs);
      if (!deadline || *gap < *deadline) deadline = gap;
    }
    short revents = 0;
    // A time-out or a stop ends the loop with what has arrived so far, possibly nothing.
    if (WaitFdReady(f, POLLIN, deadline, &revents) != WaitOutcome::Ready) break;
    const ssize_t r = ::read(f, buffer + got, static_cast<size_t>(n - got));
    if (r > 0) {
      if (trace) trace->Record(WireWay::Rx, buffer + got, static_cast<size_t>(r));
      got += static_cast<int>(r);
      lastByte = Clock::now();
      continue;
    }
    // A zero read, EIO, or EAGAIN while poll flagged a hang-up or error all mean the device is
    // gone.
    const bool hungUp = r == 0 || (r < 0 && errno == EIO) ||
                        (r < 0 && errno == EAGAIN && (revents & (POLLHUP | POLLERR)));
    if (r < 0 && !hungUp && errno != EAGAIN && errno != EINTR) FailOn(*impl_, "cannot read from the port");
    if (hungUp) {
      impl_->MarkLost();
      // Bytes already read are returned. Only a read that got nothing throws, and it does so after
      // the line is marked lost.
      if (got > 0) break;
      throw PortError("the line hung up", EIO);
    }
  }
  return got;
}

int TRFPort::WriteRaw(const uint8_t* data, int n) {
  if (n <= 0) return 0;
  const int f = impl_->RequireFd();
  const Deadline deadline = After(Clock::now(), ComputeWriteLimitMs(Timeouts(), n));
  const std::shared_ptr<WireTrace> trace = impl_->Trace();
  int written = 0;
  while (written < n) {
    const ssize_t r = ::write(f, data + written, static_cast<size_t>(n - written));
    if (r > 0) {
      if (trace) trace->Record(WireWay::Tx, data + written, static_cast<size_t>(r));
      written += static_cast<int>(r);
      continue;
    }
    // EINTR retries the write at once, any other error besides EAGAIN throws, and EAGAIN falls
    // through to wait for room.
    if (r < 0 && errno == EINTR) continue;
    if (r < 0 && errno != EAGAIN) FailOn(*impl_, "cannot write to the port");
    // The queue is full (or the line is held by flow control): wait for room.
    if (WaitFdReady(f, POLLOUT, deadline) != WaitOutcome::Ready) break;
  }
  // A time-out or stop while waiting returns the count written so far, which can be short of n.
  return written;
}
