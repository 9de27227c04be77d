// The search for the module: which port, which speed, and the card serial.
#include "link/fm_detect_thread.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <exception>
#include <mutex>
#include <stop_token>
#include <thread>
#include <vector>

#include "link/detect_texts.h"
#include "link/port_list.h"
#include "link/port_problem.h"
#include "link/thread_stop.h"
#include "link/trf_port.h"

namespace {

constexpr int kScanSpeeds[] = {9600, 57600, 115200};
constexpr uint8_t kIdentify[2] = {0x1B, 'i'};
constexpr uint8_t kCardQuery[2] = {0x1B, '@'};

enum class Probe { Found, NotFound, Stopped };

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
  Impl(TDetectMode m, TRFPort& p, LinkOwner& o, DetectUi& u, PortEnumerator* e)
      : mode(m), port(p), owner(o), flags(o.flags()), ui(u), enumerator(e) {}

  TDetectMode mode;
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
        Scan(settings.port);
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

  // configured: the Expert page's port, probed too when the list lacks it.
  void Scan(const std::string& configured) {
    const std::vector<std::string> ports = ScanPortNames(enumerator, configured);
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
    if (port.InputCount() > 0 || port.OutputCount() > 0) port.ClearBuffer(true, true);
    std::string ignored;
    GuardedReadStr(port, ignored, 5);
    if (Stopped()) return Probe::Stopped;
    if (HandshakeWrite(port, kIdentify, 2) < 2) return Stopped() ? Probe::Stopped : Probe::NotFound;
    if (Stopped()) return Probe::Stopped;
    std::string answer;
    const int n = GuardedReadStr(port, answer, 9);
    if (Stopped()) return Probe::Stopped;
    if (n == 0) return Probe::NotFound;
    {
      std::lock_guard lock(replyMutex);
      reply = answer;
    }
    if (answer.find("KB5100") == std::string::npos) return Probe::NotFound;
    ui.ShowIdentity(answer);
    if (!cardQuery) return Probe::Found;

    if (HandshakeWrite(port, kCardQuery, 2) < 2) return Stopped() ? Probe::Stopped : Probe::NotFound;
    uint8_t card[16];
    if (GuardedRead(port, card, 16) < 16) return Stopped() ? Probe::Stopped : Probe::NotFound;
    const uint32_t serial = CardSerialFromReply(card);
    flags.CardSerial.store(serial, std::memory_order_release);
    if (Stopped()) return Probe::Stopped;
    ui.ShowCardSerial(serial);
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
                               PortEnumerator* enumerator)
    : impl_(std::make_unique<Impl>(mode, port, owner, ui, enumerator)) {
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
