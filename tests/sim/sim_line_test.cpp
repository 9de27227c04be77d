/*
 * Checks the simulated line: replies come only at the listening speed, long replies are paced,
 * silence, cut and delay faults work, faults can change from another thread, stop is prompt, and
 * the wire log records both directions. wireHas scans the wire log for one direction. Tests that
 * try several options reset client and sim at the end of each case, so the next startSim builds
 * both again.
 */
#include <thread>

#include "sim_fixture.h"

namespace {
class SimLine : public SimTest {
 protected:
  // The method works on a copy from wireLog(), so it shows only the events logged so far.
  bool wireHas(WireDirection d) {
    for (const WireEvent& e : sim->wireLog()) {
      if (e.direction == d) return true;
    }
    return false;
  }
};
}  // namespace

TEST_F(SimLine, AnswersOnlyAtItsListeningSpeed) {
  struct Case {
    int listen;
    int other;
  };
  // Each case listens at one speed and talks first at another; bytes at the wrong speed are logged
  // as Dropped and never reach the module, then the matching speed gets the normal answer.
  for (const Case& c : {Case{57600, 9600}, Case{9600, 115200}, Case{250000, 57600}}) {
    SimOptions o;
    o.listenBaud = c.listen;
    startSim(o);
    client->setBaud(c.other);
    client->write("\x1bi");
    expectSilence();
    EXPECT_TRUE(wireHas(WireDirection::Dropped)) << c.listen;
    EXPECT_FALSE(wireHas(WireDirection::ToModule)) << c.listen;
    client->setBaud(c.listen);
    EXPECT_EQ(textOf(client->exchange("\x1bi", 9)), "KB5100-12") << c.listen;
    // Both are released so the next case's startSim starts a new simulator on a new port.
    client.reset();
    sim.reset();
  }
}

TEST_F(SimLine, ListeningSpeedChangesWhileRunning) {
  startSim();
  sim->setListenBaud(115200);
  client->write("\x1bi");
  expectSilence();
  client->setBaud(115200);
  EXPECT_EQ(textOf(client->exchange("\x1bi", 9)), "KB5100-12");
  sim->setListenBaud(0);  // any speed
  client->setBaud(19200);
  EXPECT_EQ(textOf(client->exchange("\x1bi", 9)), "KB5100-12");
}

TEST_F(SimLine, PacedRepliesTakeTheirLineTime) {
  SimOptions o;
  o.listenBaud = 115200;
  o.paceOutput = true;
  startSim(o);
  // The ACK for ESC R is read first, so the clock starts just before the header is sent.
  client->exchange("\x1bR", 1);
  auto t0 = std::chrono::steady_clock::now();
  client->write(std::vector<uint8_t>{'E', 0, 0, 0, 0});
  EXPECT_EQ(client->read(514).size(), 514u);
  // 514 bytes of 10 bits at 115200 bit/s: 44.6 ms on the wire, sent in chunks of about 10 ms.
  EXPECT_GE(std::chrono::steady_clock::now() - t0, 35ms);
  // Once the next command is answered, the block's chunks are all in the wire log.
  EXPECT_EQ(client->exchange("\x1bi", 9).size(), 9u);
  std::vector<WireEvent> out;
  for (const WireEvent& e : sim->wireLog()) {
    if (e.direction == WireDirection::FromModule) out.push_back(e);
  }
  // The ACK, then the block in chunks (the identity's own event may not be logged yet).
  ASSERT_GT(out.size(), 2u);
  // Starting at index 1 skips the ACK; chunks are added while they still fit in 514 bytes, so last
  // ends one past the block's final chunk and the identity reply after it isn't counted.
  size_t sum = 0, last = 1;
  for (; last < out.size() && sum + out[last].bytes.size() <= 514; ++last) sum += out[last].bytes.size();
  ASSERT_EQ(sum, 514u);
  // The span between the first and last chunks shows that the pacing happens in the sends, not
  // only in the client's reading.
  EXPECT_GE(out[last - 1].time - out[1].time, 35ms);
}

TEST_F(SimLine, SilenceCutAndDelay) {
  startSim();
  sim->faults().setSilent(true);
  client->write("\x1bi");
  ASSERT_TRUE(sim->waitForCommand("ESC i", 1000ms));
  expectSilence();
  sim->faults().setSilent(false);
  EXPECT_EQ(textOf(client->exchange("\x1bi", 9)), "KB5100-12");

  // The one-byte ACK is not long enough to be cut; the block after it is.
  sim->faults().cutReplies(100, 1);
  // The cut applies to one reply only, so the next block read arrives whole.
  EXPECT_EQ(readBlock('E', 0).size(), 100u);
  EXPECT_EQ(readBlock('E', 0).size(), 514u);
  // With a count of -1 every reply is cut to three bytes, as both of the following exchanges show.
  sim->faults().cutReplies(3, -1);
  EXPECT_EQ(textOf(client->exchange("\x1bi", 9, 200ms)), "KB5");
  EXPECT_EQ(textOf(client->exchange("\x1b!v", 6, 200ms)), "FW1");
  sim->faults().clearCut();

  // The delay is added before the reply, so the whole exchange takes at least 200 ms.
  sim->faults().setReplyDelay(200ms);
  auto t0 = std::chrono::steady_clock::now();
  EXPECT_EQ(textOf(client->exchange("\x1bi", 9)), "KB5100-12");
  EXPECT_GE(std::chrono::steady_clock::now() - t0, 200ms);
}

TEST_F(SimLine, FaultsChangeSafelyWhileTheModuleAnswers) {
  startSim();
  // Another thread calls the fault setters and setListenBaud 20000 times while the main thread
  // keeps asking; setListenBaud repeats the default 9600, so every exchange must still return nine
  // bytes whichever identity fault is set at that moment.
  std::thread toggler([&] {
    for (int i = 0; i < 20000; ++i) {
      sim->faults().setIdentity(i % 2 ? IdentityFault::Wrong : IdentityFault::None);
      sim->faults().corruptBlockCrc(i % 3);
      sim->setListenBaud(9600);
      std::this_thread::yield();
    }
  });
  for (int i = 0; i < 50; ++i) {
    EXPECT_EQ(client->exchange("\x1bi", 9).size(), 9u);
  }
  toggler.join();
}

TEST_F(SimLine, StopsPromptlyInsideALongReply) {
  struct Case {
    bool pace;
    std::chrono::milliseconds delay;
  };
  // One case holds the reply back with a 10 s delay, the other paces it at 300 baud; in both, stop
  // must return within 500 ms.
  for (const Case& c : {Case{false, 10000ms}, Case{true, 0ms}}) {
    SimOptions o;
    o.listenBaud = 300;  // ESC Q at 300 baud takes seconds on the wire
    o.paceOutput = c.pace;
    startSim(o);
    sim->faults().setReplyDelay(c.delay);
    client->write("\x1bQ");
    // Waiting until the command is on the wire makes the stop come while its reply is still
    // pending.
    ASSERT_TRUE(sim->waitForWire(WireDirection::ToModule, 1000ms));
    auto t0 = std::chrono::steady_clock::now();
    sim->stop();
    EXPECT_LT(std::chrono::steady_clock::now() - t0, 500ms) << c.pace;
    client.reset();
    sim.reset();
  }
}

TEST_F(SimLine, WireLogRecordsBothDirections) {
  startSim();
  client->exchange("\x1bi", 9);
  ASSERT_TRUE(sim->waitForWire(WireDirection::FromModule, 1000ms));
  std::vector<WireEvent> log = sim->wireLog();
  // Exactly two events are logged: the command coming in and the identity going out.
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].direction, WireDirection::ToModule);
  EXPECT_EQ(log[0].bytes, (std::vector<uint8_t>{0x1B, 0x69}));
  EXPECT_EQ(log[1].direction, WireDirection::FromModule);
  EXPECT_EQ(log[1].bytes, bytesOf("KB5100-12"));
  EXPECT_LE(log[0].time, log[1].time);
  sim->clearLogs();
  EXPECT_TRUE(sim->wireLog().empty());
  // clearLogs also empties the command log, so a later wait for ESC i times out.
  EXPECT_FALSE(sim->waitForCommand("ESC i", 10ms));
}
