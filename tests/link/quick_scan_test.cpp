// The scan's quick pass: every port at once, the last place first, and the
// port-by-port search behind it, over pseudo-terminal peers.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "link/link_test_util.h"
#include "support/detect_fixture.h"

namespace {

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
  DetectRig rig(lines.Paths(), timeouts, RecordingDetectUi::QuickPassLog::OneText);
  rig.ui.settings = settings;
  EXPECT_TRUE(rig.Run(TDetectMode::dmAllPorts, passes, deadline)) << "the search did not end";
  Outcome o;
  o.found = rig.flags.ConnectionState.load();
  o.events = rig.ui.Events();
  if (o.found) {
    o.port = rig.port.Port();
    o.baud = rig.port.BaudRate();
    o.card = rig.flags.CardSerial.load();
    EXPECT_TRUE(rig.port.Connected());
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
  DetectRig rig(lines.Paths(), Timeouts(0, 60000, 0), RecordingDetectUi::QuickPassLog::OneText);
  FMDetectThread& search = rig.Start();
  // Wait until every port has been asked, so the stop meets the identity reads.
  ASSERT_TRUE(WaitUntil([&] {
    for (size_t i = 0; i < lines.size(); ++i)
      if (lines.Identities(i).empty()) return false;
    return true;
  }));
  const size_t steps = rig.ui.Events().size();
  const auto start = Clock::now();
  search.Stop();
  ASSERT_TRUE(rig.Ends(1000ms));
  EXPECT_LT(MsSince(start), 100);
  search.Join();
  EXPECT_EQ(rig.ui.Events().size(), steps);
  EXPECT_FALSE(rig.flags.ConnectionState.load());
}

}  // namespace
