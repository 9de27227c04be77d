// The read and write time-outs on a real pseudo-terminal, stop requests, and
// that an idle port costs no processor time.
#include <gtest/gtest.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <thread>

#include "link/link_test_util.h"
#include "link/thread_stop.h"
#include "link/trf_port.h"
#include "support/pty_peer.h"

namespace {

class PortTimingTest : public ::testing::Test {
 protected:
  PtyPeer peer;
  TRFPort port;
};

// The scheduler state of a thread ('S' while it sleeps in poll()).
char ThreadState(pid_t tid) {
  std::ifstream stat("/proc/self/task/" + std::to_string(tid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  const size_t paren = text.rfind(')');
  return paren != std::string::npos && paren + 2 < text.size() ? text[paren + 2] : '?';
}

double ProcessCpuMs() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return ts.tv_sec * 1000.0 + ts.tv_nsec / 1e6;
}

TEST_F(PortTimingTest, TotalLimitIsMultiplierTimesCountPlusConstant) {
  OpenOn(port, peer.Path(), Timeouts(0, 100, 10));
  std::string text = "old";
  const auto start = Clock::now();
  EXPECT_EQ(GuardedReadStr(port, text, 5), 0);
  const auto ms = MsSince(start);
  EXPECT_TRUE(text.empty());
  EXPECT_GE(ms, 145);
  EXPECT_LT(ms, 700);
}

TEST_F(PortTimingTest, IntervalCountsOnlyAfterTheFirstByte) {
  OpenOn(port, peer.Path(), Timeouts(40, 300, 0));
  uint8_t buffer[10];
  auto start = Clock::now();
  EXPECT_EQ(port.Read(buffer, 10), 0);  // silent: only the total limit ends it
  EXPECT_GE(MsSince(start), 290);

  peer.Send("ab");
  start = Clock::now();
  EXPECT_EQ(port.Read(buffer, 10), 2);  // the gap after the bytes ends it
  EXPECT_LT(MsSince(start), 250);
  EXPECT_EQ(buffer[0], 'a');
  EXPECT_EQ(buffer[1], 'b');
}

TEST_F(PortTimingTest, ZeroSwitchesTheLimitsOff) {
  OpenOn(port, peer.Path(), Timeouts(0, 0, 0));
  std::atomic<int> got{-1};
  uint8_t buffer[3] = {};
  std::jthread reader([&](std::stop_token stop) {
    SetCurrentStopToken(stop);  // so a failing test still ends the read
    got = port.Read(buffer, 3);
  });
  peer.Send("xy");
  // Neither a total nor a gap limit ends the read while a byte is missing.
  EXPECT_FALSE(WaitUntil([&] { return got.load() >= 0; }, 300ms));
  peer.Send("z");
  ASSERT_TRUE(WaitUntil([&] { return got.load() >= 0; }));
  EXPECT_EQ(got.load(), 3);
  EXPECT_EQ(std::string(buffer, buffer + 3), "xyz");
}

TEST_F(PortTimingTest, StopRequestEndsALongReadPromptly) {
  OpenOn(port, peer.Path(), Timeouts(0, 5000, 0));
  std::atomic<pid_t> tid{0};
  std::atomic<int> got{-1};
  std::jthread reader([&](std::stop_token stop) {
    SetCurrentStopToken(stop);
    tid = static_cast<pid_t>(syscall(SYS_gettid));
    uint8_t b;
    got = GuardedRead(port, &b, 1);
  });
  ASSERT_TRUE(WaitUntil([&] { return tid.load() != 0 && ThreadState(tid) == 'S'; }));
  const auto start = Clock::now();
  reader.request_stop();
  ASSERT_TRUE(WaitUntil([&] { return got.load() >= 0; }, 1000ms));
  EXPECT_LT(MsSince(start), 100);
  EXPECT_EQ(got.load(), 0);
}

TEST_F(PortTimingTest, IdlePortUsesNoProcessorTime) {
  struct Sink : RxObserver {
    void BytesReceived(const uint8_t*, size_t) override {}
  } sink;
  OpenOn(port, peer.Path(), Timeouts(0, 300, 0));
  for (bool attached : {false, true}) {
    SCOPED_TRACE(attached);
    port.AttachRxObserver(attached ? &sink : nullptr);
    const uint64_t wakeupsBefore = port.MonitorWakeups();
    const double cpuBefore = ProcessCpuMs();
    uint8_t b;
    EXPECT_EQ(GuardedRead(port, &b, 1), 0);  // 300 ms of a silent line
    // A pseudo-terminal has no modem lines, so nothing calls for a wake-up.
    EXPECT_LE(port.MonitorWakeups() - wakeupsBefore, 2u);
    EXPECT_LT(ProcessCpuMs() - cpuBefore, 30.0);
  }
}

TEST_F(PortTimingTest, PlainWriteHandsEveryByteToTheLine) {
  OpenOn(port, peer.Path());
  ASSERT_TRUE(port.UsePlainWrite());
  std::vector<uint8_t> data(2000);
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i);
  EXPECT_EQ(HandshakeWrite(port, data.data(), static_cast<int>(data.size())), 2000);
  ASSERT_TRUE(peer.WaitReceived(2000, 2000ms));
  EXPECT_EQ(peer.Received(), data);
  EXPECT_EQ(HandshakeWriteStr(port, ""), 0);
}

TEST(PortClosedTest, GuardedReadsSwallowErrorsWritesAndQueriesRaise) {
  TRFPort port;
  uint8_t b = 0;
  std::string text = "x";
  EXPECT_EQ(GuardedRead(port, &b, 1), 0);
  EXPECT_EQ(GuardedReadStr(port, text, 4), 0);
  EXPECT_TRUE(text.empty());
  EXPECT_THROW(HandshakeWrite(port, &b, 1), PortError);
  EXPECT_THROW(port.InputCount(), PortError);
  EXPECT_THROW(port.ClearBuffer(true, true), PortError);
}

}  // namespace
