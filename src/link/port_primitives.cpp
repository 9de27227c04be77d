// The four read/write primitives every exchange with the module uses.
#include <chrono>
#include <exception>

#include "link/port_deadlines.h"
#include "link/thread_stop.h"
#include "link/trf_port.h"

namespace {

using Clock = std::chrono::steady_clock;

// Pause between re-reads of a line that is not ready.
constexpr auto kNotReadyPause = std::chrono::milliseconds(1);

// Waits until the line is ready, sleeping between looks (never a run of
// back-to-back status reads). False when a not-ready line outlasted
// WriteTotalConstant or the thread was asked to stop.
bool WaitLineReady(TRFPort& port, bool ctsFlow, bool dsrFlow, uint32_t giveUpMs) {
  const Clock::time_point giveUp = Clock::now() + std::chrono::milliseconds(giveUpMs);
  while (!LineReady(port.ModemStatus(), ctsFlow, dsrFlow)) {
    if (Clock::now() > giveUp) return false;
    if (!SleepUntil(Clock::now() + kNotReadyPause)) return false;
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
