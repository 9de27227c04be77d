// Line settings, port switching, the paced write and the monitoring thread.
#include "link/trf_port.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <mutex>
#include <thread>

#include "link/link_test_util.h"
#include "support/denied_access.h"
#include "support/pty_peer.h"

namespace {

// Each speed is read back from the peer's end of the pseudo-terminal, so this checks that
// SetBaudRate changes the line that is already open and does not only store a value for the next
// Open.
TEST(TRFPortTest, SettingsTakeEffectOnTheOpenLine) {
  PtyPeer peer;
  TRFPort port;
  // Opening alone must already put the line into raw 8N1, before any setting is changed.
  OpenOn(port, peer.Path());
  EXPECT_TRUE(peer.Line().raw8N1);
  for (int baud : {9600, 14400, 19200, 38400, 57600, 115200}) {
    port.SetBaudRate(baud);
    EXPECT_EQ(peer.LineSpeed(), baud);
  }
  // The handshake is switched both ways after the speed loop, so the final speed check shows that
  // it is applied without resetting the speed set last.
  port.SetRtsCtsHandshake(true);
  EXPECT_TRUE(peer.Line().rtsCts);
  port.SetRtsCtsHandshake(false);
  EXPECT_FALSE(peer.Line().rtsCts);
  EXPECT_EQ(peer.LineSpeed(), 115200);  // re-applying the line keeps the speed
}

TEST(TRFPortTest, SameNameKeepsThePortNewNameReopens) {
  PtyPeer first, second;
  TRFPort port;
  OpenOn(port, first.Path());
  first.Send("xy");
  // The two bytes must be in the port's input queue before SetPort, so that the count afterwards
  // shows whether the queue survived.
  ASSERT_TRUE(WaitUntil([&] { return port.InputCount() == 2; }));
  port.SetPort(first.Path());  // a reopening would have discarded the queue
  EXPECT_TRUE(port.Connected());
  EXPECT_EQ(port.InputCount(), 2);

  port.SetPort(second.Path());
  EXPECT_TRUE(port.Connected());
  EXPECT_EQ(port.Port(), second.Path());
  // The byte must reach only the second peer; the first peer's empty buffer shows the old line is
  // no longer written to.
  EXPECT_EQ(HandshakeWriteStr(port, "z"), 1);
  ASSERT_TRUE(second.WaitReceived(1, 1000ms));
  EXPECT_TRUE(first.Received().empty());

  // An unknown name is only stored and the current line is closed; the failure shows up when Open
  // is called.
  port.SetPort("/dev/kr5100-no-such-port");
  EXPECT_FALSE(port.Connected());
  EXPECT_THROW(port.Open(), PortError);
}

// PortError carries the errno of the failed open, so a caller can tell a permission problem
// (EACCES) from a port already held by another TRFPort (EBUSY).
TEST(TRFPortTest, OpenTellsNoPermissionAndAPortHeldByAnotherProgram) {
  PtyPeer peer;
  {
    // Access is denied only inside this block, so the same peer can be opened again for the busy
    // case below.
    DeniedAccess denied(peer.Path());
    TRFPort port;
    port.SetPort(peer.Path());
    try {
      port.Open();
      ADD_FAILURE() << "opened a port the user may not open";
    } catch (const PortError& e) {
      EXPECT_EQ(e.code(), EACCES);
    }
  }
  TRFPort first, second;
  OpenOn(first, peer.Path());
  second.SetPort(peer.Path());
  try {
    second.Open();
    ADD_FAILURE() << "opened a port another program holds";
  } catch (const PortError& e) {
    EXPECT_EQ(e.code(), EBUSY);
  }
  // Closing the first holder releases the port, so the second Open on the same path now succeeds.
  first.Close();
  EXPECT_NO_THROW(second.Open());
}

// An adapter pulled out: the line is lost (told once), the port no longer
// counts as connected, and once a device is back under the same name the next
// Open() reaches it.
TEST(TRFPortTest, AHungUpLineIsLostUntilTheNameIsOpenedAgain) {
  struct LossCounter : LineObserver {
    void LineStateChanged(bool, bool) override {}
    void LineLost() override { ++lost; }
    std::atomic<int> lost{0};
  } counter;
  // The port is opened through a symlink, so the same name can later point at a new
  // pseudo-terminal; the process id keeps concurrent runs apart.
  const std::string link =
      (std::filesystem::temp_directory_path() / ("kr-adapter-" + std::to_string(::getpid()))).string();
  // create_symlink fails if the name exists, so a link left behind by an earlier run is removed
  // first.
  std::filesystem::remove(link);
  auto peer = std::make_unique<PtyPeer>();
  std::filesystem::create_symlink(peer->Path(), link);
  TRFPort port;
  port.AddLineObserver(&counter);
  OpenOn(port, link);
  ASSERT_TRUE(port.Connected());

  // Destroying the peer hangs up the line; the monitoring thread is expected to notice and call
  // LineLost.
  peer.reset();  // the far end goes away
  ASSERT_TRUE(WaitUntil([&] { return counter.lost.load() == 1; }));
  EXPECT_FALSE(port.Connected());
  EXPECT_TRUE(port.LineLost());
  uint8_t b = 0;
  // A read on the lost line returns 0 bytes, and must not raise a second loss notice.
  EXPECT_EQ(GuardedRead(port, &b, 1), 0);
  EXPECT_EQ(counter.lost.load(), 1);  // told once

  PtyPeer back;
  std::filesystem::remove(link);
  std::filesystem::create_symlink(back.Path(), link);
  // Open on the same name reaches the new peer and clears the lost state.
  port.Open();
  EXPECT_TRUE(port.Connected());
  EXPECT_FALSE(port.LineLost());
  EXPECT_EQ(HandshakeWriteStr(port, "ok"), 2);
  EXPECT_TRUE(back.WaitReceived(2, 1000ms));
  port.Close();
  // The observer lives on this test's stack, so it is removed before the test ends.
  port.RemoveLineObserver(&counter);
  std::filesystem::remove(link);
}

TEST(TRFPortTest, OpenRejectsWhatIsNotASerialLine) {
  // A missing path fails when it is opened; /dev/null opens but is not a terminal. Both must raise
  // PortError and leave the port disconnected.
  for (const char* path : {"/dev/kr5100-no-such-port", "/dev/null"}) {
    SCOPED_TRACE(path);
    TRFPort port;
    port.SetPort(path);
    EXPECT_THROW(port.Open(), PortError);
    EXPECT_FALSE(port.Connected());
  }
}

// With DTR/DSR handshake on, the write polls the modem status before each byte and gives up once
// the line stays not ready for the 150 ms write timeout.
TEST(TRFPortTest, PacedWriteGivesUpOnALineThatStaysNotReady) {
  struct Case {
    const char* name;
    int readyPolls;  // polls answered "ready" before the line drops for good
    int expected;
    size_t bytesOnLine;
  };
  const Case cases[] = {
      {"never ready", 0, 0, 0},
      // The first byte went out before the line dropped: the whole write still reports 0.
      {"drops after one byte", 1, 0, 1},
      {"always ready", 1 << 30, 3, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PtyPeer peer;
    TRFPort port;
    PortTimeouts t = ShortTimeouts();
    // This 150 ms bound is what the timing check below measures: at least 145 ms and under 1000
    // ms.
    t.WriteTotalConstant = 150;
    OpenOn(port, peer.Path(), t);
    port.SetDtrDsrHandshake(true);
    // Were the plain write path taken, the modem status source would never be polled.
    ASSERT_FALSE(port.UsePlainWrite());
    // Counts only the writer's polls: the monitoring thread reads the lines too.
    auto polls = std::make_shared<std::atomic<int>>(0);
    port.SetModemStatusSource(
        [polls, limit = c.readyPolls, writer = std::this_thread::get_id()]() -> uint32_t {
          if (std::this_thread::get_id() != writer) return 0;
          // Example: with readyPolls 1, the first poll answers ready and 'a' is sent; every later
          // poll answers 0, so the write waits out the timeout and reports 0 although one byte
          // reached the peer.
          return polls->fetch_add(1) < limit ? kModemCts | kModemDsr : 0;
        });
    const auto start = Clock::now();
    EXPECT_EQ(HandshakeWriteStr(port, "abc"), c.expected);
    const auto ms = MsSince(start);
    if (c.expected == 0) {
      EXPECT_GE(ms, 145);
      EXPECT_LT(ms, 1000);
    }
    if (c.bytesOnLine > 0) {
      ASSERT_TRUE(peer.WaitReceived(c.bytesOnLine, 1000ms));
    }
    EXPECT_EQ(peer.Received().size(), c.bytesOnLine);
    // Clearing the source stops the port from calling a lambda that belongs to this case.
    port.SetModemStatusSource(nullptr);
  }
}

// While an observer is attached, received bytes go to it and not to the input queue; attaching
// nullptr sends later bytes back to the queue.
TEST(TRFPortTest, TerminalGetsBytesOnlyWhileAttached) {
  // BytesReceived runs on the monitoring thread, so the text is guarded by a mutex that Text
  // shares.
  struct Terminal : RxObserver {
    void BytesReceived(const uint8_t* data, size_t n) override {
      std::lock_guard lock(m);
      text.append(reinterpret_cast<const char*>(data), n);
    }
    std::string Text() {
      std::lock_guard lock(m);
      return text;
    }
    std::mutex m;
    std::string text;
  } terminal;
  PtyPeer peer;
  TRFPort port;
  OpenOn(port, peer.Path());
  port.AttachRxObserver(&terminal);
  peer.Send("hello");
  ASSERT_TRUE(WaitUntil([&] { return terminal.Text() == "hello"; }));
  port.AttachRxObserver(nullptr);
  peer.Send("zz");
  ASSERT_TRUE(WaitUntil([&] { return port.InputCount() == 2; }));
  std::string rest;
  EXPECT_EQ(GuardedReadStr(port, rest, 2), 2);
  EXPECT_EQ(rest, "zz");
  EXPECT_EQ(terminal.Text(), "hello");
}

// The monitoring thread reports (dsr, cts) pairs, and the status source lets the test drive the
// modem lines that a pseudo-terminal lacks.
TEST(TRFPortTest, LampsFollowTheModemLinesAndGoDarkWithoutThem) {
  struct Lamps : LineObserver {
    void LineStateChanged(bool dsr, bool cts) override {
      std::lock_guard lock(m);
      seen.push_back({dsr, cts});
    }
    std::vector<std::pair<bool, bool>> Seen() {
      std::lock_guard lock(m);
      return seen;
    }
    std::mutex m;
    std::vector<std::pair<bool, bool>> seen;
  } lamps;
  using L = std::pair<bool, bool>;
  PtyPeer peer;
  TRFPort port;
  port.AddLineObserver(&lamps);
  OpenOn(port, peer.Path());
  // A pseudo-terminal has no modem lines: dark lamps, yet the line counts as ready.
  ASSERT_TRUE(WaitUntil([&] { return !lamps.Seen().empty(); }));
  EXPECT_EQ(lamps.Seen().front(), L(false, false));
  // CTS and DSR still read as set, so paced writes do not stall on a line that has no modem lines.
  EXPECT_EQ(port.ModemStatus(), kModemCts | kModemDsr);

  // Only DSR is set at first, so the lamps show (true, false) before CTS is raised.
  auto status = std::make_shared<std::atomic<uint32_t>>(kModemDsr);
  port.SetModemStatusSource([status] { return status->load(); });
  EXPECT_TRUE(WaitUntil([&] { return lamps.Seen().back() == L(true, false); }));
  status->store(kModemDsr | kModemCts);
  EXPECT_TRUE(WaitUntil([&] { return lamps.Seen().back() == L(true, true); }));
  // The dark lamps are checked right after Close, without waiting, so Close must report them
  // before it returns.
  port.Close();
  EXPECT_EQ(lamps.Seen().back(), L(false, false));
  port.RemoveLineObserver(&lamps);
}

}  // namespace
