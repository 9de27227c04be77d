// The search for the module: which port, which speed, and the card serial.
#include "link/fm_detect_thread.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <exception>
#include <mutex>
#include <optional>
#include <stop_token>
#include <thread>
#include <vector>

#include "link/detect_texts.h"
#include "link/identity_probe.h"
#include "link/parallel_probe.h"
#include "link/port_list.h"
#include "link/port_problem.h"
#include "link/thread_stop.h"
#include "link/trf_port.h"

namespace {

constexpr int kScanSpeeds[] = {9600, 57600, 115200};

// How the quick pass of a scan ended.
enum class Quick {
  Found,     // finished
  NotFound,  // no port answered: the full search decides
  Unsure,    // a module answers slower than the quick pass assumes: the full search decides
  Failed,    // a driver failure where the full search would have met it too
  Stopped,
};

// StartBaudCB: 0 -> 9600, 1 -> 57600, 2 -> 115200; 0 = leave the speed as it is.
int StartBaud(int index) {
  return index >= 0 && index < 3 ? kScanSpeeds[index] : 0;
}

// One step below normal, so a search never competes with the user interface.
void LowerPriority() {
  const pid_t tid = gettid();
  errno = 0;
  const int nice = getpriority(PRIO_PROCESS, static_cast<id_t>(tid));
  if (errno == 0) setpriority(PRIO_PROCESS, static_cast<id_t>(tid), nice + 1);
}

}  // namespace

struct FMDetectThread::Impl {
  Impl(TDetectMode m, TRFPort& p, LinkOwner& o, DetectUi& u, PortEnumerator* e, ScanPasses s)
      : mode(m), passes(s), port(p), owner(o), flags(o.flags()), ui(u), enumerator(e) {}

  TDetectMode mode;
  ScanPasses passes;
  TRFPort& port;
  LinkOwner& owner;
  LinkFlags& flags;
  DetectUi& ui;
  PortEnumerator* enumerator;
  std::stop_token stop;
  std::atomic<bool> running{true};
  mutable std::mutex replyMutex;
  std::string reply;
  bool found = false;  // search thread only
  std::vector<std::string> problems;  // search thread only: one text per port
  std::jthread thread;  // started last, once everything above exists

  bool Stopped() const { return stop.stop_requested(); }

  void Run(std::stop_token token) {
    stop = token;
    SetCurrentStopToken(token);
    LowerPriority();
    if (owner.BeginSearch()) {
      Search();
      // Given back if the search ended without Finish (not found, stopped, failed).
      if (!found) owner.EndSearch(false);
    }
    running.store(false, std::memory_order_release);
    flags.DetectRunning.store(false, std::memory_order_release);
  }

  void Search() {
    if (Stopped()) return;
    const DetectStartSettings settings = ui.StartSettings();
    const bool scan =
        mode == TDetectMode::dmAllPorts || (mode == TDetectMode::dmStartUp && settings.autoOnStart);
    try {
      if (scan)
        Scan(settings);
      else
        OnePort(settings);
    } catch (const std::exception&) {
      // A driver failure during a probe ends the whole search.
      port.Close();
      if (!Stopped()) NotFound();
    }
  }

  void NotFound() {
    ui.ShowPortProblems(problems);
    ui.ShowNotFound();
  }

  // A port that exists but refused us is told once, however many speeds try it.
  void NoteOpenFailure(const std::string& name, const PortError& e) {
    const PortProblem problem = ClassifyOpenError(e.code());
    if (problem == PortProblem::None) return;
    std::string text = PortProblemText(name, problem, DeviceGroup(name));
    if (std::find(problems.begin(), problems.end(), text) == problems.end())
      problems.push_back(std::move(text));
  }

  void SetSpeed(int baud) {
    port.SetBaudRate(baud);
    ui.SetSpeed(baud);
  }

  void OnePort(const DetectStartSettings& settings) {
    if (const int baud = StartBaud(settings.baudIndex)) SetSpeed(baud);
    if (Stopped()) return;
    if (settings.port.empty()) {
      // Probing hides the message label of an earlier search even when there is no port to try.
      ui.ShowProbing(settings.port);
      if (!settings.missingPort.empty())
        problems.push_back(PortProblemText(settings.missingPort, PortProblem::Missing, {}));
      if (!Stopped()) NotFound();
      return;
    }
    port.SetPort(settings.port);
    if (Stopped()) return;
    ui.ShowProbing(settings.port);
    if (!port.Connected()) {
      try {
        port.Open();
      } catch (const PortError& e) {
        NoteOpenFailure(settings.port, e);
        if (!Stopped()) NotFound();
        return;
      }
    }
    const Probe result = ProbeOpenPort(false);
    if (result == Probe::Found) {
      Finish();
    } else if (result == Probe::NotFound && !Stopped()) {
      NotFound();  // the port stays open
    }
  }

  // The scan: first the quick pass, then, when it cannot decide, the full
  // search with the configured time-outs. settings.port is the Expert page's
  // port, probed too when the list lacks it.
  void Scan(const DetectStartSettings& settings) {
    const std::vector<std::string> ports = ScanPortNames(enumerator, settings.port);
    const Quick quick = passes == ScanPasses::FullOnly ? Quick::NotFound : QuickScan(settings, ports);
    switch (quick) {
      case Quick::Found:
      case Quick::Stopped:
        return;
      case Quick::Failed:
        port.Close();
        if (!Stopped()) NotFound();
        return;
      case Quick::NotFound:
      case Quick::Unsure:
        break;
    }
    FullScan(ports);
  }

  // The last place first (the Expert page's port and speed, where the module
  // was found last), then every port at once at each speed in turn. Of the
  // ports that answer at a speed the first in list order is taken, which is
  // the one the full search would reach first.
  Quick QuickScan(const DetectStartSettings& settings, const std::vector<std::string>& ports) {
    // The probes open the ports themselves; ours would hold one of them.
    port.Close();
    const int lastBaud = StartBaud(settings.baudIndex);
    if (lastBaud && !settings.port.empty() && !ResolvedDevice(settings.port).empty()) {
      if (Stopped()) return Quick::Stopped;
      SetSpeed(lastBaud);
      if (Stopped()) return Quick::Stopped;
      ui.ShowProbing(settings.port);
      ParallelProbe last({settings.port}, port);
      const std::vector<PortProbeResult> results = last.Round(lastBaud, stop);
      const Quick result = Decide(last, {settings.port}, results, false);
      if (result != Quick::NotFound && result != Quick::Failed) return result;
    }
    if (ports.empty()) return Quick::NotFound;
    ParallelProbe probes(ports, port);
    for (const int baud : kScanSpeeds) {
      if (Stopped()) return Quick::Stopped;
      SetSpeed(baud);
      if (Stopped()) return Quick::Stopped;
      ui.ShowProbingPorts(ports);
      const std::vector<PortProbeResult> results = probes.Round(baud, stop);
      const Quick result = Decide(probes, ports, results, true);
      if (result != Quick::NotFound) return result;
    }
    return Quick::NotFound;
  }

  // Takes the results of one round in list order, as the full search would
  // meet them. round: a scan round (its open failures are told, its driver
  // failures end the search); otherwise the probe of the last place.
  Quick Decide(ParallelProbe& probes, const std::vector<std::string>& names,
               const std::vector<PortProbeResult>& results, bool round) {
    if (Stopped()) return Quick::Stopped;
    for (size_t i = 0; i < results.size(); ++i) {
      const PortProbeResult& r = results[i];
      switch (r.kind) {
        case PortProbeResult::Kind::Stopped:
          return Quick::Stopped;
        case PortProbeResult::Kind::Failed:
          if (round) return Quick::Failed;
          continue;
        case PortProbeResult::Kind::NotOpened:
          if (round) NoteOpenFailure(names[i], PortError(names[i], r.openError));
          continue;
        case PortProbeResult::Kind::NoAnswer:
        case PortProbeResult::Kind::Identified:
          break;
      }
      if (!r.answer.empty()) {
        std::lock_guard lock(replyMutex);
        reply = r.answer;
      }
      if (r.kind != PortProbeResult::Kind::Identified) continue;
      ui.ShowIdentity(r.answer);
      if (Stopped()) return Quick::Stopped;
      CardAnswer card;
      try {
        card = probes.Card(i);
      } catch (const PortError&) {
        if (Stopped()) return Quick::Stopped;
        if (round) return Quick::Failed;
        continue;
      }
      if (Stopped()) return Quick::Stopped;
      if (!card.serial) continue;
      // A late card answer shows a slow module: its identity may have been
      // the late answer to an earlier speed's probe.
      if (card.elapsedMs > static_cast<int64_t>(kQuickIdentityMs)) return Quick::Unsure;
      flags.CardSerial.store(*card.serial, std::memory_order_release);
      ui.ShowCardSerial(*card.serial);
      if (Stopped()) return Quick::Stopped;
      probes.CloseAll();
      port.SetPort(names[i]);
      try {
        port.Open();
      } catch (const PortError&) {
        return Quick::Unsure;  // taken in the meantime: the full search tells why
      }
      Finish();
      return Quick::Found;
    }
    return Quick::NotFound;
  }

  // Every port in list order at each speed, with the configured time-outs.
  void FullScan(const std::vector<std::string>& ports) {
    for (const int baud : kScanSpeeds) {
      if (Stopped()) return;
      SetSpeed(baud);
      for (const std::string& name : ports) {
        if (Stopped()) return;
        port.SetPort(name);  // closes the previous port, which stayed open
        if (Stopped()) return;
        ui.ShowProbing(name);
        if (!port.Connected()) {
          try {
            port.Open();
          } catch (const PortError& e) {
            NoteOpenFailure(name, e);
            continue;
          }
        }
        const Probe result = ProbeOpenPort(true);
        if (result == Probe::Stopped) return;
        if (result == Probe::Found) {
          Finish();
          return;
        }
      }
    }
    port.Close();
    if (!Stopped()) NotFound();
  }

  // Throws PortError on a driver failure (purge, queue count, write).
  Probe ProbeOpenPort(bool cardQuery) {
    std::string answer;
    const Probe identity = IdentifyOn(port, answer);
    if (identity == Probe::Stopped || Stopped()) return Probe::Stopped;
    if (!answer.empty()) {
      std::lock_guard lock(replyMutex);
      reply = answer;
    }
    if (identity != Probe::Found) return Probe::NotFound;
    ui.ShowIdentity(answer);
    if (!cardQuery) return Probe::Found;

    const std::optional<uint32_t> serial = QueryCard(port);
    if (!serial) return Stopped() ? Probe::Stopped : Probe::NotFound;
    flags.CardSerial.store(*serial, std::memory_order_release);
    if (Stopped()) return Probe::Stopped;
    ui.ShowCardSerial(*serial);
    return Probe::Found;
  }

  void Finish() {
    if (Stopped()) return;
    // The link is given back before the window reloads its page on it.
    found = true;
    owner.EndSearch(true);
    ui.ShowConnected(port.Port());
  }
};

FMDetectThread::FMDetectThread(TDetectMode mode, TRFPort& port, LinkOwner& owner, DetectUi& ui,
                               PortEnumerator* enumerator, ScanPasses passes)
    : impl_(std::make_unique<Impl>(mode, port, owner, ui, enumerator, passes)) {
  owner.flags().DetectRunning.store(true, std::memory_order_release);
  impl_->thread = std::jthread([impl = impl_.get()](std::stop_token token) { impl->Run(token); });
}

FMDetectThread::~FMDetectThread() {
  Stop();
  Join();
}

void FMDetectThread::Stop() { impl_->thread.request_stop(); }

void FMDetectThread::Join() {
  if (impl_->thread.joinable() && impl_->thread.get_id() != std::this_thread::get_id())
    impl_->thread.join();
}

bool FMDetectThread::Running() const { return impl_->running.load(std::memory_order_acquire); }

std::string FMDetectThread::Reply() const {
  std::lock_guard lock(impl_->replyMutex);
  return impl_->reply;
}
