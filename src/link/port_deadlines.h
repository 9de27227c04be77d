#pragma once
// How long a read or a write of n bytes may last, from the port's time-outs.
#include <cstdint>
#include <optional>

#include "link/trf_port.h"

struct ReadLimits {
  std::optional<uint64_t> totalMs;     // from the start of the read; none = no limit
  std::optional<uint64_t> intervalMs;  // between bytes, after the first; none = no limit
  bool immediate = false;              // return at once with what is queued
};

// Total = ReadTotalMultiplier * n + ReadTotalConstant (off when both are 0);
// interval = ReadInterval (off when 0). An interval of 0xFFFFFFFF with both
// totals 0 means "take what is there and return", as the time-outs have always meant.
ReadLimits ComputeReadLimits(const PortTimeouts& t, int n);

// WriteTotalMultiplier * n + WriteTotalConstant; none when both are 0.
std::optional<uint64_t> ComputeWriteLimitMs(const PortTimeouts& t, int n);

// Whether the modem status lets the paced write send its next byte.
bool LineReady(uint32_t modemStatus, bool ctsFlow, bool dsrFlow);
