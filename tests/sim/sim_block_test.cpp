/*
 * Runs block reads and writes against the simulator through the SimTest fixture. A read returns
 * 512 data bytes and a two-byte CRC. A write or resend returns the module's one answer byte: 0x06
 * where the command log shows acceptance, and 0x15 where it logs NAK. Each case compares the
 * simulator's memory dump and command log with what was sent. Several cases arm one counted fault
 * through sim->faults() and check that it affects only the replies or writes it counts.
 */
#include "link/block_protocol.h"
#include "sim_fixture.h"

namespace {
class SimBlocks : public SimTest {};

// Fills a block with a series that steps by 3 modulo 256, e.g. pattern(1) is 1, 4, 7, and so on.
// Blocks with different first values differ, and a shifted offset shows.
std::vector<uint8_t> pattern(uint8_t first) {
  std::vector<uint8_t> d(512);
  for (size_t i = 0; i < d.size(); ++i) d[i] = static_cast<uint8_t>(first + i * 3);
  return d;
}

// The CRC follows the 512 data bytes, high byte first.
uint16_t crcOfReply(const std::vector<uint8_t>& r) { return static_cast<uint16_t>((r[512] << 8) | r[513]); }
}  // namespace

TEST_F(SimBlocks, ReadsAnyMemoryWithItsCrc) {
  startSim();
  struct Case {
    char selector;
    uint32_t address;
  };
  for (const Case& c : {Case{'E', 0x200}, Case{'P', 0}, Case{'M', 0x1200}, Case{'F', 0}}) {
    std::vector<uint8_t> reply = readBlock(c.selector, c.address);
    ASSERT_EQ(reply.size(), 514u) << c.selector;
    EXPECT_EQ(slice(reply, 0, 512), slice(sim->dump(c.selector), c.address, 512)) << c.selector;
    EXPECT_EQ(crcOfReply(reply), replyCrc(c.selector, c.address, reply)) << c.selector;
  }
  EXPECT_EQ(sim->commandLog(), (std::vector<std::string>{"ESC R E 00000200", "ESC R P 00000000",
                                                         "ESC R M 00001200", "ESC R F 00000000"}));
}

TEST_F(SimBlocks, ReadPastTheEndGivesUnpopulatedBytes) {
  startSim();
  std::vector<uint8_t> reply = readBlock('P', 0x2800);
  ASSERT_EQ(reply.size(), 514u);
  // Address 0x2800 lies past the end of P memory. It reads back as all 0xFF, still with a matching
  // CRC.
  EXPECT_EQ(slice(reply, 0, 512), std::vector<uint8_t>(512, 0xFF));
  EXPECT_EQ(crcOfReply(reply), replyCrc('P', 0x2800, reply));
}

TEST_F(SimBlocks, WriteStoresTheBlock) {
  startSim();
  EXPECT_EQ(writeBlock('E', 0x7C00, pattern(1)), 0x06);
  EXPECT_EQ(slice(sim->dump('E'), 0x7C00, 512), pattern(1));
  EXPECT_EQ(sim->commandLog(), std::vector<std::string>{"ESC S E 00007C00"});
}

TEST_F(SimBlocks, NakFaultAsksForTheSameBlockAgain) {
  startSim();
  // The fault refuses two sendings. The first write and one resend get 0x15 and leave memory
  // unchanged.
  sim->faults().nakWriteBlocks(2);
  EXPECT_EQ(writeBlock('P', 0x200, pattern(2)), 0x15);
  EXPECT_EQ(resendBlock('P', 0x200, pattern(2)), 0x15);
  EXPECT_NE(slice(sim->dump('P'), 0x200, 512), pattern(2));
  // The third sending, still without a new ESC S, is stored.
  EXPECT_EQ(resendBlock('P', 0x200, pattern(2)), 0x06);
  EXPECT_EQ(slice(sim->dump('P'), 0x200, 512), pattern(2));
  EXPECT_EQ(sim->commandLog(), (std::vector<std::string>{"ESC S P 00000200 NAK (NAK fault)",
                                                         "ESC S P 00000200 NAK (NAK fault)", "ESC S P 00000200"}));
}

TEST_F(SimBlocks, RefusedBlocksAreNotStored) {
  startSim();
  struct Case {
    char selector;
    uint32_t address;
    bool goodCrc;
    const char* log;
  };
  const Case cases[] = {
      {'E', 0x400, false, "ESC S E 00000400 NAK (bad CRC)"},
      {'M', 0x000, true, "ESC S M 00000000 NAK (not writable)"},
      {'F', 0x000, true, "ESC S F 00000000 NAK (not writable)"},
      {'E', 0x201, true, "ESC S E 00000201 NAK (bad address)"},
      {'P', 0x2800, true, "ESC S P 00002800 NAK (bad address)"},
      {'P', 0x000, true, "ESC S P 00000000 NAK (locked)"},
  };
  for (const Case& c : cases) {
    sim->clearLogs();
    std::vector<uint8_t> before = sim->dump(c.selector);
    // Each refusal logs its own reason: a wrong CRC, a memory that is not writable, the unaligned
    // 0x201 or an address past the end, and P block 0 while locked. The dump must not change.
    EXPECT_EQ(writeBlock(c.selector, c.address, pattern(3), c.goodCrc), 0x15) << c.log;
    EXPECT_EQ(sim->dump(c.selector), before) << c.log;
    EXPECT_EQ(sim->commandLog(), std::vector<std::string>{c.log});
    // A tool that gives up goes on with a new command, which the module takes as one.
    EXPECT_EQ(textOf(client->exchange("\x1bi", 9)), "KB5100-12") << c.log;
  }
}

TEST_F(SimBlocks, CorruptedCrcOnlyForTheCountedReplies) {
  startSim();
  sim->faults().corruptBlockCrc(1);
  std::vector<uint8_t> bad = readBlock('E', 0);
  ASSERT_EQ(bad.size(), 514u);
  EXPECT_NE(crcOfReply(bad), replyCrc('E', 0, bad));
  std::vector<uint8_t> good = readBlock('E', 0);
  ASSERT_EQ(good.size(), 514u);
  EXPECT_EQ(crcOfReply(good), replyCrc('E', 0, good));
  // Only the CRC was spoiled, so the data of the two replies is equal.
  EXPECT_EQ(slice(bad, 0, 512), slice(good, 0, 512));
  EXPECT_EQ(sim->commandLog(), (std::vector<std::string>{"ESC R E 00000000 (bad CRC)", "ESC R E 00000000"}));
}

TEST_F(SimBlocks, DroppedFiscalWriteIsAcknowledgedButNotStored) {
  startSim();
  sim->faults().dropPromWrites(1);
  std::vector<uint8_t> before = slice(sim->dump('P'), 0x200, 512);
  // The dropped write is still answered with 0x06 but keeps the old bytes. The fault counts one
  // write, so the repeat is stored.
  EXPECT_EQ(writeBlock('P', 0x200, pattern(4)), 0x06);
  EXPECT_EQ(slice(sim->dump('P'), 0x200, 512), before);
  EXPECT_EQ(writeBlock('P', 0x200, pattern(4)), 0x06);
  EXPECT_EQ(slice(sim->dump('P'), 0x200, 512), pattern(4));
}

// After the blocks it lets through, one block is refused on every sending of
// one block write (the tool's eleven); the next write of it is stored again.
TEST_F(SimBlocks, FailingFiscalBlockIsRefusedForOneWholeWrite) {
  startSim();
  sim->faults().failPromWriteAfter(1);
  EXPECT_EQ(writeBlock('P', 0x400, pattern(1)), 0x06);
  // After the allowed block at 0x400, all eleven sendings of the block at 0x600 are refused. The
  // twelfth is stored.
  for (int sending = 0; sending < 11; ++sending) EXPECT_EQ(writeBlock('P', 0x600, pattern(2)), 0x15) << sending;
  EXPECT_NE(slice(sim->dump('P'), 0x600, 512), pattern(2));
  EXPECT_EQ(writeBlock('P', 0x600, pattern(2)), 0x06);
  EXPECT_EQ(slice(sim->dump('P'), 0x600, 512), pattern(2));
}

// A corrupted cell: the block is acknowledged, one byte of it reads back inverted.
TEST_F(SimBlocks, CorruptedFiscalByteReadsBackInverted) {
  startSim();
  sim->faults().corruptPromByte(0x605);
  EXPECT_EQ(writeBlock('P', 0x600, pattern(3)), 0x06);
  std::vector<uint8_t> expected = pattern(3);
  // 0x605 is offset 5 in the block at 0x600, so only that byte is expected inverted.
  expected[5] = static_cast<uint8_t>(~expected[5]);
  EXPECT_EQ(slice(sim->dump('P'), 0x600, 512), expected);
  EXPECT_EQ(writeBlock('P', 0x600, pattern(3)), 0x06);  // once only
  EXPECT_EQ(slice(sim->dump('P'), 0x600, 512), pattern(3));
}

TEST_F(SimBlocks, FiscalBlockZeroOpensWithTheServicePasswordAndLogsTheActivation) {
  startSim(SimOptions{.activated = false});
  std::vector<uint8_t> block = slice(sim->dump('P'), 0, 512);
  // Two bytes are changed so that the written block differs from the stored one. waitForCommand
  // makes sure the ESC # command has reached the simulator before the write.
  block[91] = 0xAA;
  block[92] = 0x41;
  client->write(std::string("\x1b#PW5719RT\r\n"));
  ASSERT_TRUE(sim->waitForCommand("ESC #", std::chrono::seconds(2)));
  EXPECT_EQ(writeBlock('P', 0, block), 0x06);
  EXPECT_EQ(slice(sim->dump('P'), 0, 512), block);
  EXPECT_NE(sim->changeLog().find("Aktivacia fiskalnej pamate"), std::string::npos) << sim->changeLog();
}
