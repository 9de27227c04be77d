#pragma once
// Simulated modules started the one way the soak run, the benchmarks and the
// tests need them: one module with the tool's port open on it, or a row of
// lines of which only the last answers. Header-only, so that the benchmarks
// use it without the test libraries.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "link/trf_port.h"
#include "module_simulator.h"

// A module started on its pseudo-terminal, and the tool's port open on it:
// under options.linkPath when set (the name survives a hang-up of the line),
// else on the terminal itself. The simulated line has no RTS/CTS to wait for.
// baud 0 leaves the port's speed alone.
struct SimLine {
  explicit SimLine(const SimOptions& options, const PortTimeouts& timeouts = PortTimeouts{}, int baud = 0)
      : sim(options) {
    sim.start();
    port.SetRtsCtsHandshake(false);
    port.SetTimeouts(timeouts);
    if (baud != 0) port.SetBaudRate(baud);
    port.SetPort(options.linkPath.empty() ? sim.portPath() : options.linkPath);
    port.Open();
  }
  ~SimLine() {
    port.Close();
    sim.stop();
  }
  SimLine(const SimLine&) = delete;
  SimLine& operator=(const SimLine&) = delete;

  ModuleSimulator sim;
  TRFPort port;
};

// count started lines in list order (sorted by path, as a port list is):
// all silent but the last, which holds the module at baud.
inline std::vector<std::unique_ptr<ModuleSimulator>> SilentLinesThenModule(size_t count, int baud) {
  std::vector<std::unique_ptr<ModuleSimulator>> sims;
  for (size_t i = 0; i < count; ++i) sims.push_back(std::make_unique<ModuleSimulator>(SimOptions{}));
  std::sort(sims.begin(), sims.end(), [](const auto& a, const auto& b) { return a->portPath() < b->portPath(); });
  for (size_t i = 0; i < sims.size(); ++i) {
    if (i + 1 < sims.size())
      sims[i]->faults().setSilent(true);
    else
      sims[i]->setListenBaud(baud);
    sims[i]->start();
  }
  return sims;
}

inline std::vector<std::string> PortPaths(const std::vector<std::unique_ptr<ModuleSimulator>>& sims) {
  std::vector<std::string> paths;
  for (const auto& s : sims) paths.push_back(s->portPath());
  return paths;
}

// The bytes that crossed the line, both ways (what the line dropped does not count).
inline size_t WireBytes(const ModuleSimulator& sim) {
  size_t bytes = 0;
  for (const WireEvent& ev : sim.wireLog())
    if (ev.direction != WireDirection::Dropped) bytes += ev.bytes.size();
  return bytes;
}
