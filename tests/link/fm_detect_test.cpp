// The search for the module over pseudo-terminal peers.
#include "link/fm_detect_thread.h"
#include "link/link_owner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "link/link_test_util.h"
#include "support/refused_port.h"
#include "support/detect_fixture.h"

#include <unistd.h>

#include <filesystem>

namespace {

// Bytes 10 to 13 hold 0x0001E240 high byte first, which is 123456, the serial that DetectTextsTest
// expects.
std::array<uint8_t, 16> CardReply() {
  std::array<uint8_t, 16> card{};
  card[10] = 0x00;
  card[11] = 0x01;
  card[12] = 0xE2;
  card[13] = 0x40;
  return card;
}

// Short limits: a silent probe (5-byte and 9-byte reads) lasts about 110 ms.
PortTimeouts ProbeTimeouts() { return Timeouts(20, 40, 2); }
TEST(FMDetectTest, ScanTriesEveryPortAtOneSpeedBeforeTheNext) {
  // Three lines; only the last in the list answers, and only at 57600.
  const LineSpec quiet{false, 57600, true, {}, 123456};
  const LineSpec module{true, 57600, true, {}, 123456};
  Lines lines({quiet, quiet, module});
  const std::vector<std::string> paths = lines.Paths();
  // The answering line is listed first, yet all three lines are still probed at 9600 before any at
  // 57600.
  DetectRig rig({paths[2], paths[0], paths[1]}, ProbeTimeouts());
  ASSERT_TRUE(rig.Run());
  const FMDetectThread& search = *rig.search;

  {
    // The ports of one speed are probed at once, so only the speeds keep an order.
    const std::vector<std::pair<size_t, int>> probes = lines.IdentityProbes();
    // Six identity probes: three lines at two speeds. The module answers at 57600, so no line is
    // tried at 115200.
    ASSERT_EQ(probes.size(), 6u);
    std::vector<std::pair<size_t, int>> first(probes.begin(), probes.begin() + 3);
    std::vector<std::pair<size_t, int>> second(probes.begin() + 3, probes.end());
    std::sort(first.begin(), first.end());
    std::sort(second.begin(), second.end());
    EXPECT_EQ(first, (std::vector<std::pair<size_t, int>>{{0, 9600}, {1, 9600}, {2, 9600}}));
    EXPECT_EQ(second, (std::vector<std::pair<size_t, int>>{{0, 57600}, {1, 57600}, {2, 57600}}));
  }
  EXPECT_TRUE(rig.flags.ConnectionState.load());
  EXPECT_EQ(rig.flags.CardSerial.load(), 123456u);
  EXPECT_FALSE(search.Running());
  EXPECT_EQ(search.Reply(), "KB5100 v1");
  EXPECT_TRUE(rig.port.Connected());
  EXPECT_EQ(rig.port.Port(), paths[2]);
  EXPECT_EQ(rig.port.BaudRate(), 57600);
  const std::vector<std::string> events = rig.ui.Events();
  ASSERT_GE(events.size(), 3u);
  // The last three events report the identity, then the card serial, then the connected port.
  EXPECT_EQ(std::vector<std::string>(events.end() - 3, events.end()),
            (std::vector<std::string>{"identity KB5100 v1", "SN:123456", "connected " + paths[2]}));
  EXPECT_FALSE(rig.ui.Saw("speed 115200"));
}

// A module that names itself but does not answer the card query.
TEST(FMDetectTest, OnlyTheScanAsksForTheCard) {
  struct Case {
    const char* name;
    TDetectMode mode;
    bool autoOnStart;
    bool found;
  };
  const Case cases[] = {
      {"configured port", TDetectMode::dmConfiguredPort, true, true},
      {"start-up without automatic detection", TDetectMode::dmStartUp, false, true},
      {"scan", TDetectMode::dmAllPorts, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Lines lines({LineSpec{true, 0, false, {}, 0}});
    const std::string path = lines.Path(0);
    DetectRig rig({path}, ProbeTimeouts());
    // Starting at 7 shows that no mode overwrites the serial when the card query goes unanswered.
    rig.flags.CardSerial = 7;
    rig.ui.settings = {c.autoOnStart, path, 1};
    ASSERT_TRUE(rig.Run(c.mode));

    EXPECT_EQ(rig.flags.ConnectionState.load(), c.found);
    EXPECT_EQ(rig.ui.Saw("connected " + path), c.found);
    EXPECT_EQ(rig.ui.Saw("not found"), !c.found);
    EXPECT_EQ(rig.flags.CardSerial.load(), 7u);
    EXPECT_FALSE(rig.ui.Saw("SN:"));
    EXPECT_EQ(rig.port.Connected(), c.found);  // a scan that finds nothing closes the port
    const std::vector<uint8_t> sent = lines.Peer(0).Received();
    const uint8_t cardQuery[] = {0x1B, 0x40};
    const bool askedCard =
        std::search(sent.begin(), sent.end(), std::begin(cardQuery), std::end(cardQuery)) != sent.end();
    // Only the scan mode sends ESC '@'. In the other two modes the module is found without a card
    // answer.
    EXPECT_EQ(askedCard, c.mode == TDetectMode::dmAllPorts);
    if (c.found) {
      // With speed index 1 in the settings, the found cases report speed 57600 before anything
      // else.
      EXPECT_EQ(rig.ui.Events().front(), "speed 57600");
      EXPECT_EQ(rig.port.BaudRate(), 57600);
    }
  }
}

TEST(FMDetectTest, NothingToFindEndsAsNotFound) {
  struct Case {
    const char* name;
    std::vector<std::string> ports;
    TDetectMode mode;
    std::string configured;
  };
  // A peer with no module behind it: its path opens, but nothing ever answers.
  PtyPeer silent;
  const Case cases[] = {
      {"no ports at all", {}, TDetectMode::dmAllPorts, ""},
      {"a port that does not open", {"/dev/kr5100-no-such-port"}, TDetectMode::dmAllPorts, ""},
      {"configured port that does not open", {}, TDetectMode::dmConfiguredPort, "/dev/kr5100-no-such-port"},
      {"no configured port", {}, TDetectMode::dmConfiguredPort, ""},
      {"silent configured port", {}, TDetectMode::dmConfiguredPort, silent.Path()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DetectRig rig(c.ports, ProbeTimeouts());
    rig.ui.settings = {true, c.configured, 5};  // index 5 leaves the speed alone
    // Marked connected beforehand, to show that every case clears the flag.
    rig.owner.SetModuleConnected(true);
    ASSERT_TRUE(rig.Run(c.mode));
    EXPECT_FALSE(rig.flags.ConnectionState.load());
    const std::vector<std::string> events = rig.ui.Events();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back(), "not found");
    // After a failed search the scan leaves the port at 115200 and the one-port modes leave it at
    // 9600.
    EXPECT_EQ(rig.port.BaudRate(), c.mode == TDetectMode::dmAllPorts ? 115200 : 9600);
    // The one-port form probes (and so hides the message label) before it gives up.
    if (c.mode == TDetectMode::dmConfiguredPort) {
      EXPECT_NE(std::find(events.begin(), events.end(), "probing " + c.configured), events.end());
    }
  }
}

TEST(FMDetectTest, StopEndsTheSearchPromptlyWithoutFurtherSteps) {
  PtyPeer silent;
  for (bool duringRead : {false, true}) {
    SCOPED_TRACE(duringRead ? "during a port read" : "at once");
    // The time-outs are far longer than the 100 ms the stop is given, so only the stop can end the
    // search in time.
    DetectRig rig({silent.Path()}, Timeouts(0, 5000, 0));
    FMDetectThread& search = rig.Start();
    EXPECT_TRUE(rig.flags.DetectRunning.load());
    if (duringRead) {
      // In the second pass the stop waits until a probe has begun, so it arrives during a port
      // read.
      ASSERT_TRUE(WaitUntil([&] { return rig.ui.Saw("probing"); }));
    }
    const size_t stepsBefore = rig.ui.Events().size();
    const auto start = Clock::now();
    search.Stop();
    ASSERT_TRUE(rig.Ends(1000ms));
    EXPECT_LT(MsSince(start), 100);
    search.Join();
    EXPECT_FALSE(search.Running());
    // Stopping adds no event, not even "not found".
    EXPECT_EQ(rig.ui.Events().size(), stepsBefore);
    EXPECT_FALSE(rig.flags.ConnectionState.load());
  }
}

// rfind(prefix, 0) == 0 is a starts-with test, so the count covers every event that begins with
// the prefix.
int Count(const std::vector<std::string>& events, const std::string& prefix) {
  return static_cast<int>(std::count_if(events.begin(), events.end(),
                                         [&](const std::string& e) { return e.rfind(prefix, 0) == 0; }));
}


TEST(FMDetectTest, APortThatRefusesUsIsToldOncePerSearch) {
  for (const bool busy : {false, true}) {
    for (const TDetectMode mode : {TDetectMode::dmAllPorts, TDetectMode::dmConfiguredPort}) {
      SCOPED_TRACE(std::string(busy ? "held by another program" : "no permission") +
                   (mode == TDetectMode::dmAllPorts ? ", scan" : ", one port"));
      PtyPeer peer;
      DetectRig rig({peer.Path()}, ProbeTimeouts());
      rig.ui.settings = {false, peer.Path(), 0};
      RefusedPort refused(peer.Path(), busy);  // before the search thread exists
      ASSERT_TRUE(refused.InPlace());
      ASSERT_TRUE(rig.Run(mode));
      // The refusal is lifted only after the search has ended, so every probe in the search meets
      // it.
      refused.Release();
      const std::vector<std::string> events = rig.ui.Events();
      const std::string text = "problem Port " + peer.Path() +
                               (busy ? ": používa ho iný program" : ": prístup odmietnutý");
      // The two texts match the trace names: one for a port held by another program and one for a
      // refused permission.
      EXPECT_EQ(Count(events, text), 1);
      // The refused port is reported once in all, even though the scan goes on to probe seven
      // times.
      EXPECT_EQ(Count(events, "problem"), 1);
      // A scan: the last place, the quick pass at three speeds, then the full search at three.
      EXPECT_EQ(Count(events, "probing"), mode == TDetectMode::dmAllPorts ? 7 : 1);
      EXPECT_EQ(events.back(), "not found");
      EXPECT_FALSE(rig.flags.ConnectionState.load());
    }
  }
}

TEST(FMDetectTest, APortThatDoesNotExistIsNamed) {
  // A path that includes the process id and is never created, so it names no existing device.
  const std::string nope =
      (std::filesystem::temp_directory_path() / ("kr-ttyNOPE-" + std::to_string(::getpid()))).string();
  // Named by the settings and tried; or named by the settings but missing from
  // the Expert page's list, so that nothing is selected.
  const DetectStartSettings cases[] = {{false, nope, 0, ""}, {false, "", 0, nope}};
  for (const DetectStartSettings& settings : cases) {
    SCOPED_TRACE(settings.port.empty() ? "not in the list" : "selected");
    DetectRig rig({}, ProbeTimeouts());
    rig.ui.settings = settings;
    ASSERT_TRUE(rig.Run(TDetectMode::dmStartUp));
    const std::vector<std::string> events = rig.ui.Events();
    // The missing port is named exactly once, whether it came from the selected setting or only
    // from the list.
    EXPECT_EQ(Count(events, "problem Port " + nope + " neexistuje"), 1);
    EXPECT_EQ(Count(events, "problem"), 1);
    EXPECT_EQ(events.back(), "not found");
  }
}

TEST(FMDetectTest, ADeviceReachedByTwoNamesIsProbedOnce) {
  PtyPeer peer;
  const std::string link =
      (std::filesystem::temp_directory_path() / ("kr-link-" + std::to_string(::getpid()))).string();
  std::filesystem::remove(link);
  // The real path and the symlink reach the same device.
  std::filesystem::create_symlink(peer.Path(), link);
  DetectRig rig({peer.Path(), link}, ProbeTimeouts());
  // The symlink is the configured port, so the last-place probe uses that name.
  rig.ui.settings = {true, link, 0};
  ASSERT_TRUE(rig.Run());
  std::filesystem::remove(link);
  const std::vector<std::string> events = rig.ui.Events();
  // The last place by its link, then one device at three speeds in each pass.
  EXPECT_EQ(Count(events, "probing"), 7);
  EXPECT_EQ(Count(events, "probing " + link), 1);
  // Six probes use the real path, one device at three speeds in each of two passes; the symlink
  // never repeats it.
  EXPECT_EQ(Count(events, "probing " + peer.Path()), 6);
}

TEST(DetectTextsTest, CardSerialAndPortNames) {
  const std::array<uint8_t, 16> card = CardReply();
  // The serial is read high byte first from bytes 10 to 13 of the card answer.
  EXPECT_EQ(CardSerialFromReply(card.data()), 123456u);
  EXPECT_EQ(CardSerialText(123456), "SN:123456");
  EXPECT_EQ(CardSerialText(0), "SN:0");
  // PanelPortName removes a leading /dev/ only: pts/3 keeps its subdirectory and COM12 stays as
  // given.
  EXPECT_EQ(PanelPortName("/dev/ttyUSB12"), "ttyUSB12");
  EXPECT_EQ(PanelPortName("/dev/pts/3"), "pts/3");
  EXPECT_EQ(PanelPortName("COM12"), "COM12");
  EXPECT_EQ(ProbingText("/dev/ttyS0"), "Vyhľadávám FM na ttyS0...");
  EXPECT_EQ(ProbingText(std::vector<std::string>{"/dev/ttyS0", "/dev/ttyUSB0", "/dev/pts/3"}),
            "Vyhľadávám FM na ttyS0, ttyUSB0, pts/3...");
}

}  // namespace
