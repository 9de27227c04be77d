// The monitoring thread of an open port: line lamps and the FLASH terminal.
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "link/trf_port_impl.h"

namespace {

// Devices with modem lines are re-read this often; the kernel offers no
// stop-aware way to wait for a line change.
constexpr int kLinePeriodMs = 100;

// Reads what is queued and hands it to the attached terminal. Holding the
// observer lock across the read means a terminal detached meanwhile leaves
// the bytes in the queue for the next read instead of losing them.
// Returns false when the line has hung up.
bool DeliverReceived(TRFPort::Impl& port, int fd) {
  std::lock_guard lock(port.observerMutex);
  if (!port.rxObserver) return true;
  uint8_t chunk[4096];
  const ssize_t r = ::read(fd, chunk, sizeof chunk);
  if (r > 0) {
    if (const auto trace = port.Trace()) trace->Record(WireWay::Rx, chunk, static_cast<size_t>(r));
    port.rxObserver->BytesReceived(chunk, static_cast<size_t>(r));
    return true;
  }
  return r < 0 && (errno == EAGAIN || errno == EINTR);
}

}  // namespace

void RunPortMonitor(std::stop_token stop, TRFPort::Impl& port, int fd) {
  std::stop_callback wakeOnStop(stop, [&port] { port.monitorWake.Signal(); });
  std::optional<std::pair<bool, bool>> shown;
  bool lineAlive = true;  // after a hang-up the descriptor would poll ready forever
  while (!stop.stop_requested()) {
    port.monitorWakeups.fetch_add(1, std::memory_order_relaxed);

    const std::optional<uint32_t> lines = port.LampLines(fd);
    const std::pair<bool, bool> lamps{lines && (*lines & kModemDsr), lines && (*lines & kModemCts)};
    if (shown != lamps) {
      shown = lamps;
      port.NotifyLines(lamps.first, lamps.second);
    }

    bool watchRx = false;
    {
      std::lock_guard lock(port.observerMutex);
      watchRx = port.rxObserver != nullptr && lineAlive;
    }
    // The line itself is watched too (for nothing but a hang-up or an error
    // while no terminal takes the bytes), so a pulled adapter is noticed at once.
    pollfd fds[2] = {{port.monitorWake.fd(), POLLIN, 0}, {fd, static_cast<short>(watchRx ? POLLIN : 0), 0}};
    const int r = ::poll(fds, lineAlive ? 2 : 1, lines ? kLinePeriodMs : -1);
    if (r < 0 && errno != EINTR) return;  // nothing sensible left to watch
    if (fds[0].revents) port.monitorWake.Drain();
    if (lineAlive && fds[1].revents) {
      const bool gone = (fds[1].revents & (POLLHUP | POLLERR)) && !(fds[1].revents & POLLIN);
      if (gone || (watchRx && !DeliverReceived(port, fd))) {
        lineAlive = false;
        port.MarkLost();
      }
    }
  }
}
