#pragma once
// The exchanges of one probe for the module: the identity (purge, drain,
// ESC 'i', up to 9 bytes) and the card query (ESC '@', 16 bytes).
#include <cstdint>
#include <optional>
#include <string>

#include "link/trf_port.h"

enum class Probe { Found, NotFound, Stopped };

// Whether an identity reply names the module.
bool IsModuleIdentity(const std::string& reply);

// Time-outs of a quick probe: the drain and the identity read end early, so
// that a silent port costs a fraction of a second instead of the configured
// read time-outs. A live module answers within a few milliseconds.
struct QuickLimits {
  PortTimeouts drain;     // the read of up to 5 ignored bytes (and its purge)
  PortTimeouts identity;  // ESC 'i' and the read of up to 9 bytes
};

constexpr uint32_t kQuickDrainMs = 100;
constexpr uint32_t kQuickIdentityMs = 300;

// The configured time-outs capped at the quick ones: never longer than the
// configured read of the same length would wait, so the quick probe accepts
// no reply that the configured one would refuse. The write waits as long as
// the identity read at most.
QuickLimits QuickProbeLimits(const PortTimeouts& configured);

// Purge, drain, ESC 'i', read up to 9 bytes into answer (empty when none).
// With quick limits, the port takes them for the two reads (the caller owns
// the port alone); without, the port's own time-outs hold. Found when the
// answer names the module; Stopped when the calling thread was asked to stop.
// Throws PortError on a driver failure (purge, queue count, write).
Probe IdentifyOn(TRFPort& port, std::string& answer, const QuickLimits* quick = nullptr);

// ESC '@' and exactly 16 bytes with the port's time-outs: the card serial,
// nullopt when fewer arrived. elapsedMs: from the write to the last byte.
// Throws PortError on a driver failure of the write.
std::optional<uint32_t> QueryCard(TRFPort& port, int64_t* elapsedMs = nullptr);
