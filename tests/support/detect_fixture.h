#pragma once
// What a search for the module runs against in the link tests: pseudo-terminal
// lines with a fake module on some of them, the port list that names them, the
// user-interface steps it takes as a log, and the port, flags and owner it
// works with. Header-only: the module on a line is tests/link's FakeModule.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "link/detect_texts.h"
#include "link/fake_module.h"
#include "link/fm_detect_thread.h"
#include "link/link_owner.h"
#include "link/trf_port.h"
#include "support/pty_peer.h"
#include "support/wait_until.h"

// The search's user-interface steps as short texts, in the order taken.
class RecordingDetectUi : public DetectUi {
 public:
  // How the quick pass's "several ports at once" step is logged: as the
  // status text naming them all, or (the default of DetectUi) as a probe of the first.
  enum class QuickPassLog { FirstPort, OneText };
  explicit RecordingDetectUi(QuickPassLog quickPass = QuickPassLog::FirstPort) : quickPass_(quickPass) {}

  DetectStartSettings settings;

  DetectStartSettings StartSettings() override { return settings; }
  void SetSpeed(int baud) override { Add("speed " + std::to_string(baud)); }
  void ShowProbing(const std::string& port) override { Add("probing " + port); }
  void ShowProbingPorts(const std::vector<std::string>& ports) override {
    if (quickPass_ == QuickPassLog::OneText)
      Add(ProbingText(ports));
    else
      DetectUi::ShowProbingPorts(ports);
  }
  void ShowNotFound() override { Add("not found"); }
  void ShowPortProblems(const std::vector<std::string>& texts) override {
    for (const std::string& t : texts) Add("problem " + t);
  }
  void ShowIdentity(const std::string& reply) override { Add("identity " + reply); }
  void ShowCardSerial(uint32_t serial) override { Add(CardSerialText(serial)); }
  void ShowConnected(const std::string& port) override { Add("connected " + port); }

  std::vector<std::string> Events() {
    std::lock_guard lock(m_);
    return events_;
  }
  bool Saw(const std::string& prefix) {
    for (const std::string& e : Events())
      if (e.rfind(prefix, 0) == 0) return true;
    return false;
  }

 private:
  void Add(std::string e) {
    std::lock_guard lock(m_);
    events_.push_back(std::move(e));
  }
  const QuickPassLog quickPass_;
  std::mutex m_;
  std::vector<std::string> events_;
};

// The port list: these names, in this order.
class ListEnumerator : public PortEnumerator {
 public:
  explicit ListEnumerator(std::vector<std::string> ports) : ports_(std::move(ports)) {}
  std::vector<std::string> ports() override { return ports_; }

 private:
  std::vector<std::string> ports_;
};

// What a line plays: nothing, or a module with these options.
struct LineSpec {
  bool module = false;  // answers ESC 'i'
  int onlyAtSpeed = 0;
  bool answersCard = true;
  std::chrono::milliseconds delay{0};
  uint32_t serial = 0;  // its card's serial; 0: the line's place in the list, from 1
};

inline LineSpec Silent() { return {}; }
inline LineSpec ModuleAt(int speed) { return {true, speed, true, {}, 0}; }

// Peers in list order (sorted by path, as the port list is), each with its
// module and a record of the speeds of every ESC 'i' and ESC '@' it received.
class Lines {
 public:
  explicit Lines(const std::vector<LineSpec>& specs) {
    for (size_t i = 0; i < specs.size(); ++i) peers_.push_back(std::make_unique<PtyPeer>());
    std::sort(peers_.begin(), peers_.end(), [](const auto& a, const auto& b) { return a->Path() < b->Path(); });
    identities_.resize(specs.size());
    cards_.resize(specs.size());
    for (size_t i = 0; i < specs.size(); ++i) {
      const LineSpec& line = specs[i];
      FakeModuleOptions o;
      o.answerIdentity = line.module;
      o.answerCardQuery = line.module && line.answersCard;
      o.onlyAtSpeed = line.onlyAtSpeed;
      o.replyDelay = line.delay;
      const uint32_t serial = line.serial != 0 ? line.serial : static_cast<uint32_t>(i + 1);
      for (int b = 0; b < 4; ++b) o.card[10 + b] = static_cast<uint8_t>(serial >> (8 * (3 - b)));
      o.onIdentify = [this, i](int speed) { Record(identities_[i], speed, i); };
      o.onCardQuery = [this, i](int speed) { Record(cards_[i], speed); };
      modules_.push_back(std::make_unique<FakeModule>(*peers_[i], o));
    }
  }

  std::vector<std::string> Paths() const {
    std::vector<std::string> paths;
    for (const auto& p : peers_) paths.push_back(p->Path());
    return paths;
  }
  const std::string& Path(size_t i) const { return peers_[i]->Path(); }
  PtyPeer& Peer(size_t i) { return *peers_[i]; }
  std::vector<int> Identities(size_t i) {
    std::lock_guard lock(m_);
    return identities_[i];
  }
  // Every ESC 'i' of every line as (line, speed), in the order they arrived.
  std::vector<std::pair<size_t, int>> IdentityProbes() {
    std::lock_guard lock(m_);
    return probes_;
  }
  std::vector<int> Cards(size_t i) {
    std::lock_guard lock(m_);
    return cards_[i];
  }
  size_t BytesReceived(size_t i) const { return peers_[i]->Received().size(); }
  size_t size() const { return peers_.size(); }

 private:
  void Record(std::vector<int>& log, int speed, size_t line = SIZE_MAX) {
    std::lock_guard lock(m_);
    log.push_back(speed);
    if (line != SIZE_MAX) probes_.push_back({line, speed});
  }
  // The records outlive the modules that write them: members go in reverse order.
  std::mutex m_;
  std::vector<std::vector<int>> identities_;
  std::vector<std::vector<int>> cards_;
  std::vector<std::pair<size_t, int>> probes_;
  std::vector<std::unique_ptr<PtyPeer>> peers_;
  std::vector<std::unique_ptr<FakeModule>> modules_;
};

// One search with everything it needs. Set the members up, then Start; the
// search is stopped and joined when the rig goes.
struct DetectRig {
  DetectRig(std::vector<std::string> ports, const PortTimeouts& timeouts,
            RecordingDetectUi::QuickPassLog quickPass = RecordingDetectUi::QuickPassLog::FirstPort)
      : enumerator(std::move(ports)), ui(quickPass) {
    port.SetTimeouts(timeouts);
  }

  FMDetectThread& Start(TDetectMode mode = TDetectMode::dmAllPorts,
                        ScanPasses passes = ScanPasses::QuickThenFull) {
    search = std::make_unique<FMDetectThread>(mode, port, owner, ui, &enumerator, passes);
    return *search;
  }
  // The search has ended (its running flag is down) within the time-out.
  bool Ends(std::chrono::milliseconds timeout = std::chrono::milliseconds(5000)) {
    return WaitUntil([&] { return !flags.DetectRunning.load(std::memory_order_acquire); }, timeout);
  }
  // Start, wait for the end, join; false when it did not end in time.
  bool Run(TDetectMode mode = TDetectMode::dmAllPorts, ScanPasses passes = ScanPasses::QuickThenFull,
           std::chrono::milliseconds timeout = std::chrono::milliseconds(5000)) {
    Start(mode, passes);
    const bool ended = Ends(timeout);
    search->Stop();
    search->Join();
    return ended;
  }

  ListEnumerator enumerator;
  TRFPort port;
  LinkFlags flags;
  LinkOwner owner{flags};
  RecordingDetectUi ui;
  std::unique_ptr<FMDetectThread> search;  // last: goes before what it uses
};
