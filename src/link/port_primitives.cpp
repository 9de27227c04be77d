// The four read/write primitives every exchange with the module uses.
#include <chrono>
#include <exception>

#include "link/port_deadlines.h"
#include "link/thread_stop.h"
#include "link/trf_port.h"

namespace {

using Clock = std::chrono::steady_clock;

// Consecutive ready polls of the modem status before each paced byte.
constexpr int kReadyPolls = 100;
// Pause between re-reads of a line that is not ready.
constexpr auto kNotReadyPause = std::chrono::milliseconds(1);

// Waits until kReadyPolls consecutive polls found the line ready. False when
// a not-ready line outlasted WriteTotalConstant or the thread was asked to stop.
bool WaitLineReady(TRFPort& port, bool ctsFlow, bool dsrFlow, uint32_t giveUpMs) {
  const auto giveUp = std::chrono::milliseconds(giveUpMs);
  int ready = 0;
  while (ready < kReadyPolls) {
    const Clock::time_point t = Clock::now();
    if (LineReady(port.ModemStatus(), ctsFlow, dsrFlow)) {
      ++ready;
      continue;
    }
    for (;;) {
      if (Clock::now() - t > giveUp) return false;
      if (!SleepUntil(Clock::now() + kNotReadyPause)) return false;
      if (LineReady(port.ModemStatus(), ctsFlow, dsrFlow)) break;
    }
    ready = 1;  // the poll that ended the wait counts
  }
  return true;
}

}  // namespace

int GuardedRead(TRFPort& port, uint8_t* buffer, int n) {
  try {
    return port.Read(buffer, n);
  } catch (const std::exception&) {
    return 0;
  }
}

int GuardedReadStr(TRFPort& port, std::string& text, int n) {
  text.clear();
  if (n <= 0) return 0;
  text.resize(static_cast<size_t>(n));
  const int got = GuardedRead(port, reinterpret_cast<uint8_t*>(text.data()), n);
  text.resize(static_cast<size_t>(got));
  return got;
}

int HandshakeWrite(TRFPort& port, const uint8_t* data, int n) {
  if (n <= 0) return 0;
  if (port.UsePlainWrite()) return port.WriteRaw(data, n);
  const bool ctsFlow = port.RtsCtsHandshake();
  const bool dsrFlow = port.DtrDsrHandshake();
  const uint32_t giveUpMs = port.Timeouts().WriteTotalConstant;
  for (int i = 0; i < n; ++i) {
    if (!WaitLineReady(port, ctsFlow, dsrFlow, giveUpMs)) return 0;
    if (port.WriteRaw(data + i, 1) != 1) return i;
  }
  return n;
}

int HandshakeWriteStr(TRFPort& port, const std::string& text) {
  return HandshakeWrite(port, reinterpret_cast<const uint8_t*>(text.data()),
                        static_cast<int>(text.size()));
}
