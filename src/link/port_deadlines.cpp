/*
 * Turns a port's time-outs into millisecond limits for a read or write of n bytes, with a negative
 * n counted as 0, and decides whether the handshake lines allow the paced write's next byte.
 */
#include "link/port_deadlines.h"

ReadLimits ComputeReadLimits(const PortTimeouts& t, int n) {
  ReadLimits limits;
  const uint64_t count = n > 0 ? static_cast<uint64_t>(n) : 0;
  if (t.ReadInterval == UINT32_MAX && t.ReadTotalConstant == 0 && t.ReadTotalMultiplier == 0) {
    limits.immediate = true;
    return limits;
  }
  if (t.ReadTotalConstant != 0 || t.ReadTotalMultiplier != 0)
    limits.totalMs = uint64_t{t.ReadTotalMultiplier} * count + t.ReadTotalConstant;
  if (t.ReadInterval != 0) limits.intervalMs = t.ReadInterval;
  return limits;
}

std::optional<uint64_t> ComputeWriteLimitMs(const PortTimeouts& t, int n) {
  if (t.WriteTotalConstant == 0 && t.WriteTotalMultiplier == 0) return std::nullopt;
  const uint64_t count = n > 0 ? static_cast<uint64_t>(n) : 0;
  return uint64_t{t.WriteTotalMultiplier} * count + t.WriteTotalConstant;
}

bool LineReady(uint32_t modemStatus, bool ctsFlow, bool dsrFlow) {
  // A line is checked only when its handshake is on.
  if (ctsFlow && !(modemStatus & kModemCts)) return false;
  if (dsrFlow && !(modemStatus & kModemDsr)) return false;
  return true;
}
