// The scan's quick pass: every port at once, the last place first, and the
// port-by-port search behind it, over pseudo-terminal peers.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <optional>

#include "link/detect_texts.h"
#include "link/fake_module.h"
#include "link/fm_detect_thread.h"
#include "link/link_owner.h"
#include "link/link_test_util.h"
#include "link/trf_port.h"
#include "support/pty_peer.h"

namespace {

class SearchLog : public DetectUi {
 public:
  DetectStartSettings settings;

  DetectStartSettings StartSettings() override { return settings; }
  void SetSpeed(int baud) override { Add("speed " + std::to_string(baud)); }
  void ShowProbing(const std::string& port) override { Add("probing " + port); }
  void ShowProbingPorts(const std::vector<std::string>& ports) override { Add(ProbingText(ports)); }
  void ShowNotFound() override { Add("not found"); }
  void ShowIdentity(const std::string& reply) override { Add("identity " + reply); }
  void ShowCardSerial(uint32_t serial) override { Add(CardSerialText(serial)); }
  void ShowConnected(const std::string& port) override { Add("connected " + port); }

  std::vector<std::string> Events() {
    std::lock_guard lock(m_);
    return events_;
  }

 private:
  void Add(std::string e) {
    std::lock_guard lock(m_);
    events_.push_back(std::move(e));
  }
  std::mutex m_;
  std::vector<std::string> events_;
};

class ListEnumerator : public PortEnumerator {
 public:
  explicit ListEnumerator(std::vector<std::string> ports) : ports_(std::move(ports)) {}
  std::vector<std::string> ports() override { return ports_; }

 private:
  std::vector<std::string> ports_;
};

// What a line plays: nothing, or a module with these options.
struct LineSpec {
  bool module = false;
  int onlyAtSpeed = 0;
  bool answersCard = true;
  std::chrono::milliseconds delay{0};
};

LineSpec Silent() { return {}; }
LineSpec ModuleAt(int speed) { return {true, speed, true, {}}; }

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
      o.card[13] = static_cast<uint8_t>(i + 1);  // the serial tells the lines apart
      o.onIdentify = [this, i](int speed) { Record(identities_[i], speed); };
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
  std::vector<int> Identities(size_t i) {
    std::lock_guard lock(m_);
    return identities_[i];
  }
  std::vector<int> Cards(size_t i) {
    std::lock_guard lock(m_);
    return cards_[i];
  }
  size_t BytesReceived(size_t i) const { return peers_[i]->Received().size(); }
  size_t size() const { return peers_.size(); }

 private:
  void Record(std::vector<int>& log, int speed) {
    std::lock_guard lock(m_);
    log.push_back(speed);
  }
  // The records outlive the modules that write them: members go in reverse order.
  std::mutex m_;
  std::vector<std::vector<int>> identities_;
  std::vector<std::vector<int>> cards_;
  std::vector<std::unique_ptr<PtyPeer>> peers_;
  std::vector<std::unique_ptr<FakeModule>> modules_;
};

struct Outcome {
  bool found = false;
  std::string port;
  int baud = 0;
  uint32_t card = 0;
  std::vector<std::string> events;

  bool operator==(const Outcome& o) const {
    return found == o.found && (!found || (port == o.port && baud == o.baud && card == o.card));
  }
};

// One scan over the lines; the deadline only guards against a hang.
Outcome Scan(Lines& lines, const PortTimeouts& timeouts, ScanPasses passes,
             DetectStartSettings settings = {}, std::chrono::milliseconds deadline = 30000ms) {
  ListEnumerator enumerator(lines.Paths());
  TRFPort port;
  port.SetTimeouts(timeouts);
  LinkFlags flags;
  LinkOwner owner(flags);
  SearchLog ui;
  ui.settings = settings;
  FMDetectThread search(TDetectMode::dmAllPorts, port, owner, ui, &enumerator, passes);
  const bool ended = WaitUntil([&] { return !flags.DetectRunning.load(std::memory_order_acquire); }, deadline);
  EXPECT_TRUE(ended) << "the search did not end";
  search.Stop();
  search.Join();
  Outcome o;
  o.found = flags.ConnectionState.load();
  o.events = ui.Events();
  if (o.found) {
    o.port = port.Port();
    o.baud = port.BaudRate();
    o.card = flags.CardSerial.load();
    EXPECT_TRUE(port.Connected());
  }
  return o;
}

std::string Describe(const Outcome& o) {
  return o.found ? o.port + " at " + std::to_string(o.baud) + " card " + std::to_string(o.card) : "not found";
}

// Port-by-port limits short enough to run the old search beside the new one.
PortTimeouts ComparisonTimeouts() { return Timeouts(20, 100, 0); }

TEST(QuickScanTest, FindsWhatThePortByPortSearchFinds) {
  struct Case {
    const char* name;
    std::vector<LineSpec> lines;
  };
  const LineSpec noCard{true, 0, false, {}};
  const Case cases[] = {
      {"module at 57600 behind two silent ports", {Silent(), Silent(), ModuleAt(57600)}},
      {"two modules at 9600: the first in the list", {Silent(), ModuleAt(9600), ModuleAt(9600)}},
      {"a module without the card answer is passed over", {noCard, ModuleAt(0), Silent()}},
      {"the lower speed wins over the earlier port", {ModuleAt(115200), Silent(), ModuleAt(57600)}},
      {"nothing answers", {Silent(), Silent()}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Outcome expected, quick;
    std::vector<std::vector<int>> expectedCards, quickCards;
    {
      Lines lines(c.lines);
      expected = Scan(lines, ComparisonTimeouts(), ScanPasses::FullOnly);
      for (size_t i = 0; i < lines.size(); ++i) expectedCards.push_back(lines.Cards(i));
    }
    {
      Lines lines(c.lines);
      quick = Scan(lines, ComparisonTimeouts(), ScanPasses::QuickThenFull);
      for (size_t i = 0; i < lines.size(); ++i) quickCards.push_back(lines.Cards(i));
    }
    // The pseudo-terminals differ between the runs; the card serial names the line.
    EXPECT_EQ(expected.found, quick.found);
    EXPECT_EQ(expected.baud, quick.baud) << Describe(expected) << " / " << Describe(quick);
    EXPECT_EQ(expected.card, quick.card) << Describe(expected) << " / " << Describe(quick);
    // The card query goes to the same lines at the same speeds.
    EXPECT_EQ(expectedCards, quickCards);
    ASSERT_FALSE(quick.events.empty());
    EXPECT_EQ(quick.events.back(), quick.found ? "connected " + quick.port : "not found");
  }
}

// Default time-outs: a silent port would cost 8.8 s port by port, so only the
// quick pass ends well inside the deadline.
TEST(QuickScanTest, FindsTheModuleAmongSilentPortsWithTheDefaultTimeouts) {
  struct Case {
    const char* name;
    std::vector<LineSpec> lines;
    size_t module;
    int baud;
  };
  const Case cases[] = {
      {"fourth of four at 115200", {Silent(), Silent(), Silent(), ModuleAt(115200)}, 3, 115200},
      {"ports 2 and 4 at 9600", {Silent(), ModuleAt(9600), Silent(), ModuleAt(9600)}, 1, 9600},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Lines lines(c.lines);
    const Outcome o = Scan(lines, PortTimeouts{}, ScanPasses::QuickThenFull, {}, 20000ms);
    ASSERT_TRUE(o.found);
    EXPECT_EQ(o.port, lines.Path(c.module));
    EXPECT_EQ(o.baud, c.baud);
    EXPECT_EQ(o.card, c.module + 1);
    // Every port heard ESC 'i' once per speed up to the one that found the module,
    // and only the chosen one was asked for its card.
    std::vector<int> speeds;
    for (int s : {9600, 57600, 115200}) {
      speeds.push_back(s);
      if (s == c.baud) break;
    }
    for (size_t i = 0; i < lines.size(); ++i) {
      SCOPED_TRACE("line " + std::to_string(i));
      EXPECT_EQ(lines.Identities(i), speeds);
      EXPECT_EQ(lines.Cards(i), i == c.module ? std::vector<int>{c.baud} : std::vector<int>{});
    }
    // The status bar names every port being probed.
    const std::string probing = ProbingText(lines.Paths());
    EXPECT_NE(std::find(o.events.begin(), o.events.end(), probing), o.events.end()) << probing;
    const std::vector<std::string> tail(o.events.end() - 3, o.events.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"identity KB5100 v1", CardSerialText(c.module + 1),
                                              "connected " + lines.Path(c.module)}));
  }
}

TEST(QuickScanTest, AModuleSlowerThanTheQuickPassIsFoundPortByPort) {
  Lines lines({Silent(), LineSpec{true, 9600, true, 1000ms}});
  const Outcome o = Scan(lines, Timeouts(200, 1500, 0), ScanPasses::QuickThenFull);
  ASSERT_TRUE(o.found) << Describe(o);
  EXPECT_EQ(o.port, lines.Path(1));
  EXPECT_EQ(o.baud, 9600);
  EXPECT_EQ(o.card, 2u);
  // The quick pass went first, then the port-by-port search from the first port.
  const auto quick = std::find(o.events.begin(), o.events.end(), ProbingText(lines.Paths()));
  const auto byPort = std::find(o.events.begin(), o.events.end(), "probing " + lines.Path(0));
  ASSERT_NE(quick, o.events.end());
  ASSERT_NE(byPort, o.events.end());
  EXPECT_LT(quick - o.events.begin(), byPort - o.events.begin());
}

TEST(QuickScanTest, TheLastPlaceIsProbedFirst) {
  // The module sits on the third port at 57600.
  const std::vector<LineSpec> specs = {Silent(), Silent(), ModuleAt(57600)};
  {
    SCOPED_TRACE("found where it was last");
    Lines lines(specs);
    const Outcome o = Scan(lines, PortTimeouts{}, ScanPasses::QuickThenFull, {true, lines.Path(2), 1});
    ASSERT_TRUE(o.found);
    EXPECT_EQ(o.port, lines.Path(2));
    EXPECT_EQ(o.baud, 57600);
    EXPECT_EQ(lines.Identities(2), std::vector<int>{57600});  // one probe
    EXPECT_EQ(lines.BytesReceived(0), 0u);
    EXPECT_EQ(lines.BytesReceived(1), 0u);
    EXPECT_EQ(o.events, (std::vector<std::string>{"speed 57600", "probing " + lines.Path(2),
                                                  "identity KB5100 v1", CardSerialText(3),
                                                  "connected " + lines.Path(2)}));
  }
  {
    SCOPED_TRACE("moved since");
    Lines lines(specs);
    const Outcome o = Scan(lines, PortTimeouts{}, ScanPasses::QuickThenFull, {true, lines.Path(0), 0}, 20000ms);
    ASSERT_TRUE(o.found);
    EXPECT_EQ(o.port, lines.Path(2));
    EXPECT_EQ(o.baud, 57600);
    EXPECT_EQ(lines.Identities(0), (std::vector<int>{9600, 9600, 57600}));
  }
}

TEST(QuickScanTest, StopEndsTheQuickPassAtOnce) {
  Lines lines({Silent(), Silent(), Silent()});
  ListEnumerator enumerator(lines.Paths());
  TRFPort port;
  port.SetTimeouts(Timeouts(0, 60000, 0));
  LinkFlags flags;
  LinkOwner owner(flags);
  SearchLog ui;
  FMDetectThread search(TDetectMode::dmAllPorts, port, owner, ui, &enumerator);
  // Wait until every port has been asked, so the stop meets the identity reads.
  ASSERT_TRUE(WaitUntil([&] {
    for (size_t i = 0; i < lines.size(); ++i)
      if (lines.Identities(i).empty()) return false;
    return true;
  }));
  const size_t steps = ui.Events().size();
  const auto start = Clock::now();
  search.Stop();
  ASSERT_TRUE(WaitUntil([&] { return !flags.DetectRunning.load(); }, 1000ms));
  EXPECT_LT(MsSince(start), 100);
  search.Join();
  EXPECT_EQ(ui.Events().size(), steps);
  EXPECT_FALSE(flags.ConnectionState.load());
}

}  // namespace
