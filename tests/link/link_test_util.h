/*
 * Helpers the link tests share: a millisecond stopwatch, a builder for port time-outs that varies
 * only the read limits, a call that sets time-outs and path and then opens a port, and a byte
 * vector built from int literals.
 */
#pragma once
// Small helpers shared by the link tests.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "link/trf_port.h"
#include "support/wait_until.h"

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

inline long long MsSince(Clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

inline PortTimeouts Timeouts(uint32_t interval, uint32_t constant, uint32_t multiplier) {
  PortTimeouts t;
  t.ReadInterval = interval;
  t.ReadTotalConstant = constant;
  t.ReadTotalMultiplier = multiplier;
  // Only the read limits vary between sets built here. Every set writes with constant 500 and
  // multiplier 10.
  t.WriteTotalConstant = 500;
  t.WriteTotalMultiplier = 10;
  return t;
}

// Short limits that keep each exchange with a silent peer well under a second.
inline PortTimeouts ShortTimeouts() { return Timeouts(50, 100, 10); }

inline void OpenOn(TRFPort& port, const std::string& path, const PortTimeouts& t = ShortTimeouts()) {
  port.SetTimeouts(t);
  port.SetPort(path);
  port.Open();
}

inline std::vector<uint8_t> Bytes(std::initializer_list<int> values) {
  std::vector<uint8_t> out;
  // Each value keeps only its low 8 bits, so 256 becomes 0 and -1 becomes 255.
  for (int v : values) out.push_back(static_cast<uint8_t>(v));
  return out;
}
