/*
 * Runs one probe of a port: IdentifyOn purges and drains stale bytes, sends the identity command
 * and checks the reply, and QueryCard sends the card query and turns a 16-byte reply into a
 * serial. QuickProbeLimits builds shorter time-outs from the configured ones through the helpers
 * below, which go through ComputeReadLimits and ComputeWriteLimitMs. IdentifyOn checks for a stop
 * request after each blocking step, so a stopped thread gets Stopped instead of NotFound.
 */
#include "link/identity_probe.h"

#include <algorithm>
#include <chrono>

#include "link/detect_texts.h"
#include "link/port_deadlines.h"
#include "link/thread_stop.h"

namespace {

constexpr uint8_t kIdentify[2] = {0x1B, 'i'};
constexpr uint8_t kCardQuery[2] = {0x1B, '@'};

// The total limit of a read of n bytes, capped; a limit that is off takes the cap.
uint32_t CappedTotal(const PortTimeouts& t, int n, uint32_t cap) {
  const ReadLimits limits = ComputeReadLimits(t, n);
  if (limits.immediate) return 0;
  if (!limits.totalMs) return cap;
  return static_cast<uint32_t>(std::min<uint64_t>(*limits.totalMs, cap));
}

PortTimeouts Quick(const PortTimeouts& configured, int n, uint32_t cap) {
  // An immediate read already returns at once; writing a total into it would turn it into a read
  // that waits.
  if (ComputeReadLimits(configured, n).immediate) return configured;
  PortTimeouts t = configured;
  // The whole capped total goes into the constant, so the limit no longer grows with the byte
  // count: 10 * 9 + 500 becomes 0 * n + 300.
  t.ReadTotalMultiplier = 0;
  t.ReadTotalConstant = CappedTotal(configured, n, cap);
  if (t.ReadTotalConstant == 0) t.ReadTotalConstant = 1;  // 0 would switch the limit off
  // A configured write without a limit (both write totals 0) stays without one here.
  const std::optional<uint64_t> write = ComputeWriteLimitMs(configured, 2);
  t.WriteTotalMultiplier = 0;
  t.WriteTotalConstant = write ? static_cast<uint32_t>(std::min<uint64_t>(*write, kQuickIdentityMs)) : 0;
  return t;
}

}  // namespace

// The text may sit anywhere in the reply, so bytes before or after it do not matter.
bool IsModuleIdentity(const std::string& reply) { return reply.find("KB5100") != std::string::npos; }

QuickLimits QuickProbeLimits(const PortTimeouts& configured) {
  // 5 and 9 are the lengths of the drain and identity reads in IdentifyOn, so each limit is
  // computed for the read it governs.
  return {Quick(configured, 5, kQuickDrainMs), Quick(configured, 9, kQuickIdentityMs)};
}

Probe IdentifyOn(TRFPort& port, std::string& answer, const QuickLimits* quick) {
  answer.clear();
  if (quick) port.SetTimeouts(quick->drain);
  if (port.InputCount() > 0 || port.OutputCount() > 0) port.ClearBuffer(true, true);
  std::string ignored;
  // Reads and discards up to 5 leftover bytes, so a late reply to an earlier probe is not taken as
  // this answer.
  GuardedReadStr(port, ignored, 5);
  if (CurrentThreadStopRequested()) return Probe::Stopped;
  if (quick) port.SetTimeouts(quick->identity);
  // A short write counts as Stopped only when a stop was asked for; otherwise the port is taken as
  // silent.
  if (HandshakeWrite(port, kIdentify, 2) < 2)
    return CurrentThreadStopRequested() ? Probe::Stopped : Probe::NotFound;
  if (CurrentThreadStopRequested()) return Probe::Stopped;
  GuardedReadStr(port, answer, 9);
  if (CurrentThreadStopRequested()) return Probe::Stopped;
  return IsModuleIdentity(answer) ? Probe::Found : Probe::NotFound;
}

std::optional<uint32_t> QueryCard(TRFPort& port, int64_t* elapsedMs) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point start = Clock::now();
  if (HandshakeWrite(port, kCardQuery, 2) < 2) return std::nullopt;
  uint8_t card[16];
  const int got = GuardedRead(port, card, 16);
  // The time is set even when the reply is short.
  if (elapsedMs)
    *elapsedMs = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
  if (got < 16) return std::nullopt;
  return CardSerialFromReply(card);
}
