#pragma once
// The identity probe on several ports at once: one thread and one port object
// per port, each probe with the quick limits. The search's own port is not
// used, so nothing of it changes while the ports are tried.
#include <cstdint>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "link/identity_probe.h"
#include "link/trf_port.h"

struct PortProbeResult {
  enum class Kind {
    NotOpened,   // openError says why
    NoAnswer,    // nothing, or an answer that does not name the module
    Identified,  // the answer names the module
    Failed,      // a driver failure (purge, queue count, write)
    Stopped,
  };
  Kind kind = Kind::NoAnswer;
  int openError = 0;
  std::string answer;  // the identity reply as read, possibly empty
};

struct CardAnswer {
  std::optional<uint32_t> serial;
  int64_t elapsedMs = 0;  // from the query to its last byte
};

class ParallelProbe {
 public:
  // names: the ports, in list order. like: the search's port, whose time-outs,
  // handshakes and wire trace every probe port takes.
  ParallelProbe(std::vector<std::string> names, const TRFPort& like);
  ~ParallelProbe();  // closes every probe port
  ParallelProbe(const ParallelProbe&) = delete;
  ParallelProbe& operator=(const ParallelProbe&) = delete;

  // Probes every port at baud at once and returns when all have their result,
  // one per name in list order. A stop request ends every wait at once.
  // A port that did not open is tried again by the next round.
  std::vector<PortProbeResult> Round(int baud, std::stop_token stop);

  // The card query on port i (open at the speed of the last round), with the
  // configured time-outs; on the calling thread. Throws PortError.
  CardAnswer Card(size_t i);

  // Purges and closes every probe port (so no held output delays the close).
  void CloseAll();

 private:
  std::vector<std::string> names_;
  PortTimeouts configured_;
  QuickLimits quick_;
  std::vector<std::unique_ptr<TRFPort>> ports_;
};
