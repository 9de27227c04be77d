/*
 * Gives each named port its own TRFPort with the search port's settings, so the search's port
 * stays untouched. Round starts one thread per port; each probes with the quick limits and fills
 * only its own result slot. One stop source per round, triggered by the caller's token, becomes
 * every thread's current stop token, which the probe checks. Ports stay open between rounds so
 * Card can query one; CloseAll, also run by the destructor, closes them.
 */
#include "link/parallel_probe.h"

#include <thread>

#include "link/thread_stop.h"

namespace {

PortProbeResult ProbeOne(TRFPort& port, int baud, const QuickLimits& quick) {
  PortProbeResult r;
  // Set every round, also on a port left open by the previous round.
  port.SetBaudRate(baud);
  if (!port.Connected()) {
    try {
      port.Open();
    } catch (const PortError& e) {
      // The port stays closed, so the next round tries to open it again.
      r.kind = PortProbeResult::Kind::NotOpened;
      r.openError = e.code();
      return r;
    }
  }
  try {
    switch (IdentifyOn(port, r.answer, &quick)) {
      case Probe::Found: r.kind = PortProbeResult::Kind::Identified; break;
      case Probe::NotFound: r.kind = PortProbeResult::Kind::NoAnswer; break;
      case Probe::Stopped: r.kind = PortProbeResult::Kind::Stopped; break;
    }
  } catch (const PortError&) {
    r.kind = PortProbeResult::Kind::Failed;
  }
  return r;
}

}  // namespace

ParallelProbe::ParallelProbe(std::vector<std::string> names, const TRFPort& like)
    : names_(std::move(names)), configured_(like.Timeouts()), quick_(QuickProbeLimits(configured_)) {
  for (const std::string& name : names_) {
    auto port = std::make_unique<TRFPort>();
    port->SetPort(name);
    port->SetTimeouts(configured_);
    port->SetRtsCtsHandshake(like.RtsCtsHandshake());
    port->SetDtrDsrHandshake(like.DtrDsrHandshake());
    port->SetBufferSizes(like.InputBufferSize(), like.OutputBufferSize());
    port->SetWireTrace(like.GetWireTrace());
    ports_.push_back(std::move(port));
  }
}

ParallelProbe::~ParallelProbe() { CloseAll(); }

std::vector<PortProbeResult> ParallelProbe::Round(int baud, std::stop_token stop) {
  std::vector<PortProbeResult> results(ports_.size());
  // One stop for the whole round, triggered by the search's own.
  std::stop_source roundStop;
  // The callback is removed when Round returns, so a later stop of the search touches no finished
  // round.
  std::stop_callback forward(stop, [&roundStop] { roundStop.request_stop(); });
  {
    std::vector<std::jthread> threads;
    threads.reserve(ports_.size());
    for (size_t i = 0; i < ports_.size(); ++i) {
      // Every slot exists before the threads start and each thread writes only its own, so no lock
      // is needed.
      threads.emplace_back([this, i, baud, &results, token = roundStop.get_token()] {
        SetCurrentStopToken(token);
        results[i] = ProbeOne(*ports_[i], baud, quick_);
      });
    }
  }  // joins every probe
  return results;
}

CardAnswer ParallelProbe::Card(size_t i) {
  TRFPort& port = *ports_.at(i);
  // Puts back the configured time-outs, since the round's probe left the quick ones on the port.
  port.SetTimeouts(configured_);
  CardAnswer answer;
  answer.serial = QueryCard(port, &answer.elapsedMs);
  return answer;
}

void ParallelProbe::CloseAll() {
  for (auto& port : ports_) {
    if (port->Connected()) {
      try {
        // A failed purge is ignored so that the close still happens.
        port->ClearBuffer(true, true);
      } catch (const PortError&) {
      }
    }
    port->Close();
  }
}
