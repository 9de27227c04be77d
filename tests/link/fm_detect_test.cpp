// The search for the module over pseudo-terminal peers.
#include "link/fm_detect_thread.h"
#include "link/link_owner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <mutex>

#include "link/detect_texts.h"
#include "link/fake_module.h"
#include "link/link_test_util.h"
#include "link/trf_port.h"
#include "support/denied_access.h"
#include "support/pty_peer.h"

#include <sys/file.h>
#include <fcntl.h>
#include <filesystem>

namespace {

class RecordingUi : public DetectUi {
 public:
  DetectStartSettings settings;

  DetectStartSettings StartSettings() override { return settings; }
  void SetSpeed(int baud) override { Add("speed " + std::to_string(baud)); }
  void ShowProbing(const std::string& port) override { Add("probing " + port); }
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

bool SearchEnds(LinkFlags& flags, std::chrono::milliseconds timeout = 5000ms) {
  return WaitUntil([&] { return !flags.DetectRunning.load(std::memory_order_acquire); }, timeout);
}

TEST(FMDetectTest, ScanTriesEveryPortAtOneSpeedBeforeTheNext) {
  std::mutex logMutex;
  std::vector<std::pair<int, int>> probes;  // (port index in list order, speed)
  std::vector<std::unique_ptr<PtyPeer>> peers;
  for (int i = 0; i < 3; ++i) peers.push_back(std::make_unique<PtyPeer>());
  std::sort(peers.begin(), peers.end(), [](const auto& a, const auto& b) { return a->Path() < b->Path(); });
  std::vector<std::unique_ptr<FakeModule>> modules;
  std::vector<std::string> paths;
  for (int i = 0; i < 3; ++i) {
    FakeModuleOptions options;
    options.answerIdentity = i == 2;
    options.onlyAtSpeed = 57600;
    options.card = CardReply();
    options.onIdentify = [&, i](int speed) {
      std::lock_guard lock(logMutex);
      probes.push_back({i, speed});
    };
    modules.push_back(std::make_unique<FakeModule>(*peers[i], options));
    paths.push_back(peers[i]->Path());
  }
  ListEnumerator enumerator({paths[2], paths[0], paths[1]});

  TRFPort port;
  port.SetTimeouts(ProbeTimeouts());
  LinkFlags flags;
  RecordingUi ui;
  LinkOwner owner(flags);
  FMDetectThread search(TDetectMode::dmAllPorts, port, owner, ui, &enumerator);
  ASSERT_TRUE(SearchEnds(flags));
  search.Join();

  {
    // The ports of one speed are probed at once, so only the speeds keep an order.
    std::lock_guard lock(logMutex);
    ASSERT_EQ(probes.size(), 6u);
    std::vector<std::pair<int, int>> first(probes.begin(), probes.begin() + 3);
    std::vector<std::pair<int, int>> second(probes.begin() + 3, probes.end());
    std::sort(first.begin(), first.end());
    std::sort(second.begin(), second.end());
    EXPECT_EQ(first, (std::vector<std::pair<int, int>>{{0, 9600}, {1, 9600}, {2, 9600}}));
    EXPECT_EQ(second, (std::vector<std::pair<int, int>>{{0, 57600}, {1, 57600}, {2, 57600}}));
  }
  EXPECT_TRUE(flags.ConnectionState.load());
  EXPECT_EQ(flags.CardSerial.load(), 123456u);
  EXPECT_FALSE(search.Running());
  EXPECT_EQ(search.Reply(), "KB5100 v1");
  EXPECT_TRUE(port.Connected());
  EXPECT_EQ(port.Port(), paths[2]);
  EXPECT_EQ(port.BaudRate(), 57600);
  const std::vector<std::string> events = ui.Events();
  ASSERT_GE(events.size(), 3u);
  EXPECT_EQ(std::vector<std::string>(events.end() - 3, events.end()),
            (std::vector<std::string>{"identity KB5100 v1", "SN:123456", "connected " + paths[2]}));
  EXPECT_FALSE(ui.Saw("speed 115200"));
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
    PtyPeer peer;
    FakeModuleOptions options;
    options.answerCardQuery = false;
    FakeModule module(peer, options);
    ListEnumerator enumerator({peer.Path()});
    TRFPort port;
    port.SetTimeouts(ProbeTimeouts());
    LinkFlags flags;
    flags.CardSerial = 7;
    RecordingUi ui;
    ui.settings = {c.autoOnStart, peer.Path(), 1};
    LinkOwner owner(flags);
    FMDetectThread search(c.mode, port, owner, ui, &enumerator);
    ASSERT_TRUE(SearchEnds(flags));
    search.Join();

    EXPECT_EQ(flags.ConnectionState.load(), c.found);
    EXPECT_EQ(ui.Saw("connected " + peer.Path()), c.found);
    EXPECT_EQ(ui.Saw("not found"), !c.found);
    EXPECT_EQ(flags.CardSerial.load(), 7u);
    EXPECT_FALSE(ui.Saw("SN:"));
    EXPECT_EQ(port.Connected(), c.found);  // a scan that finds nothing closes the port
    const std::vector<uint8_t> sent = peer.Received();
    const uint8_t cardQuery[] = {0x1B, 0x40};
    const bool askedCard =
        std::search(sent.begin(), sent.end(), std::begin(cardQuery), std::end(cardQuery)) != sent.end();
    EXPECT_EQ(askedCard, c.mode == TDetectMode::dmAllPorts);
    if (c.found) {
      EXPECT_EQ(ui.Events().front(), "speed 57600");
      EXPECT_EQ(port.BaudRate(), 57600);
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
    ListEnumerator enumerator(c.ports);
    TRFPort port;
    port.SetTimeouts(ProbeTimeouts());
    LinkFlags flags;
    RecordingUi ui;
    ui.settings = {true, c.configured, 5};  // index 5 leaves the speed alone
    LinkOwner owner(flags);
    owner.SetModuleConnected(true);
    FMDetectThread search(c.mode, port, owner, ui, &enumerator);
    ASSERT_TRUE(SearchEnds(flags));
    search.Join();
    EXPECT_FALSE(flags.ConnectionState.load());
    ASSERT_FALSE(ui.Events().empty());
    EXPECT_EQ(ui.Events().back(), "not found");
    EXPECT_EQ(port.BaudRate(), c.mode == TDetectMode::dmAllPorts ? 115200 : 9600);
    // The one-port form probes (and so hides the message label) before it gives up.
    if (c.mode == TDetectMode::dmConfiguredPort) {
      const auto events = ui.Events();
      EXPECT_NE(std::find(events.begin(), events.end(), "probing " + c.configured), events.end());
    }
  }
}

TEST(FMDetectTest, StopEndsTheSearchPromptlyWithoutFurtherSteps) {
  PtyPeer silent;
  ListEnumerator enumerator({silent.Path()});
  for (bool duringRead : {false, true}) {
    SCOPED_TRACE(duringRead ? "during a port read" : "at once");
    TRFPort port;
    port.SetTimeouts(Timeouts(0, 5000, 0));
    LinkFlags flags;
    RecordingUi ui;
    LinkOwner owner(flags);
    FMDetectThread search(TDetectMode::dmAllPorts, port, owner, ui, &enumerator);
    EXPECT_TRUE(flags.DetectRunning.load());
    if (duringRead) {
      ASSERT_TRUE(WaitUntil([&] { return ui.Saw("probing"); }));
    }
    const size_t stepsBefore = ui.Events().size();
    const auto start = Clock::now();
    search.Stop();
    ASSERT_TRUE(SearchEnds(flags, 1000ms));
    EXPECT_LT(MsSince(start), 100);
    search.Join();
    EXPECT_FALSE(search.Running());
    EXPECT_EQ(ui.Events().size(), stepsBefore);
    EXPECT_FALSE(flags.ConnectionState.load());
  }
}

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
      ListEnumerator enumerator({peer.Path()});
      TRFPort port;
      port.SetTimeouts(ProbeTimeouts());
      LinkFlags flags;
      LinkOwner owner(flags);
      RecordingUi ui;
      ui.settings = {false, peer.Path(), 0};
      int holder = -1;
      std::unique_ptr<DeniedAccess> denied;
      if (busy) {
        holder = ::open(peer.Path().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
        ASSERT_EQ(flock(holder, LOCK_EX | LOCK_NB), 0);
      } else {
        denied = std::make_unique<DeniedAccess>(peer.Path());  // before the search thread exists
      }
      FMDetectThread search(mode, port, owner, ui, &enumerator);
      ASSERT_TRUE(SearchEnds(flags));
      search.Join();
      denied.reset();
      if (holder >= 0) ::close(holder);
      const std::vector<std::string> events = ui.Events();
      const std::string text = "problem Port " + peer.Path() +
                               (busy ? ": používa ho iný program" : ": prístup odmietnutý");
      EXPECT_EQ(Count(events, text), 1);
      EXPECT_EQ(Count(events, "problem"), 1);
      // A scan: the last place, the quick pass at three speeds, then the full search at three.
      EXPECT_EQ(Count(events, "probing"), mode == TDetectMode::dmAllPorts ? 7 : 1);
      EXPECT_EQ(events.back(), "not found");
      EXPECT_FALSE(flags.ConnectionState.load());
    }
  }
}

TEST(FMDetectTest, APortThatDoesNotExistIsNamed) {
  const std::string nope =
      (std::filesystem::temp_directory_path() / ("kr-ttyNOPE-" + std::to_string(::getpid()))).string();
  // Named by the settings and tried; or named by the settings but missing from
  // the Expert page's list, so that nothing is selected.
  const DetectStartSettings cases[] = {{false, nope, 0, ""}, {false, "", 0, nope}};
  for (const DetectStartSettings& settings : cases) {
    SCOPED_TRACE(settings.port.empty() ? "not in the list" : "selected");
    ListEnumerator enumerator({});
    TRFPort port;
    port.SetTimeouts(ProbeTimeouts());
    LinkFlags flags;
    LinkOwner owner(flags);
    RecordingUi ui;
    ui.settings = settings;
    FMDetectThread search(TDetectMode::dmStartUp, port, owner, ui, &enumerator);
    ASSERT_TRUE(SearchEnds(flags));
    search.Join();
    const std::vector<std::string> events = ui.Events();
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
  std::filesystem::create_symlink(peer.Path(), link);
  ListEnumerator enumerator({peer.Path(), link});
  TRFPort port;
  port.SetTimeouts(ProbeTimeouts());
  LinkFlags flags;
  LinkOwner owner(flags);
  RecordingUi ui;
  ui.settings = {true, link, 0};
  FMDetectThread search(TDetectMode::dmAllPorts, port, owner, ui, &enumerator);
  ASSERT_TRUE(SearchEnds(flags));
  search.Join();
  std::filesystem::remove(link);
  const std::vector<std::string> events = ui.Events();
  // The last place by its link, then one device at three speeds in each pass.
  EXPECT_EQ(Count(events, "probing"), 7);
  EXPECT_EQ(Count(events, "probing " + link), 1);
  EXPECT_EQ(Count(events, "probing " + peer.Path()), 6);
}

TEST(DetectTextsTest, CardSerialAndPortNames) {
  const std::array<uint8_t, 16> card = CardReply();
  EXPECT_EQ(CardSerialFromReply(card.data()), 123456u);
  EXPECT_EQ(CardSerialText(123456), "SN:123456");
  EXPECT_EQ(CardSerialText(0), "SN:0");
  EXPECT_EQ(PanelPortName("/dev/ttyUSB12"), "ttyUSB12");
  EXPECT_EQ(PanelPortName("/dev/pts/3"), "pts/3");
  EXPECT_EQ(PanelPortName("COM12"), "COM12");
  EXPECT_EQ(ProbingText("/dev/ttyS0"), "Vyhľadávám FM na ttyS0...");
  EXPECT_EQ(ProbingText(std::vector<std::string>{"/dev/ttyS0", "/dev/ttyUSB0", "/dev/pts/3"}),
            "Vyhľadávám FM na ttyS0, ttyUSB0, pts/3...");
}

}  // namespace
