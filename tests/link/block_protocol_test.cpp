/*
 * Runs BlockRead and BlockWrite over a pseudo-terminal against FakeModule and checks every byte
 * the tool sends. Reads and non-flash writes first send ESC 'i', then ESC 'R' or ESC 'S' with a
 * five-byte header: the selector, then the address high byte first. A write frame adds 512 data
 * bytes and a two-byte CRC over header and data. The tests cover NAK resends, bad-CRC retries, the
 * retry limit, a stop during a read, identity matching and a closed port.
 */
#include "link/block_protocol.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>

#include "link/fake_module.h"
#include "link/thread_stop.h"
#include "link/link_test_util.h"
#include "support/pty_peer.h"

namespace {

class BlockProtocolTest : public ::testing::Test {
 protected:
  // Builds the module on the peer first, then opens the tool's port on the peer's path. Default
  // options give a module that answers every command correctly.
  void Start(FakeModuleOptions options = {}) {
    module = std::make_unique<FakeModule>(peer, std::move(options));
    OpenOn(port, peer.Path());
  }
  // Every byte the tool has written to the peer so far, in order.
  std::vector<uint8_t> Sent() { return peer.Received(); }

  PtyPeer peer;
  TRFPort port;
  std::unique_ptr<FakeModule> module;
};

std::vector<uint8_t> Concat(std::initializer_list<std::vector<uint8_t>> parts) {
  std::vector<uint8_t> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// Counts down from 255 to 5 and restarts every 251 bytes, so the 512 bytes are not a plain
// counter.
std::vector<uint8_t> SourceBlock() {
  std::vector<uint8_t> data(512);
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(255 - i % 251);
  return data;
}

// 0x31C3 is the well-known CRC-16/XMODEM check value of "123456789".
TEST(BlockCrcTest, MatchesTheXmodemCheckValue) {
  const std::string digits = "123456789";
  EXPECT_EQ(BlockCrcOf(reinterpret_cast<const uint8_t*>(digits.data()), digits.size()), 0x31C3);
  // Continuing from an earlier value equals one pass over all bytes.
  const uint16_t first = BlockCrcOf(reinterpret_cast<const uint8_t*>(digits.data()), 4);
  // The third argument is the starting value, so a CRC can be built in pieces, as the fake module
  // does over the header and then the data.
  EXPECT_EQ(BlockCrcOf(reinterpret_cast<const uint8_t*>(digits.data()) + 4, 5, first), 0x31C3);
}

TEST_F(BlockProtocolTest, ReadSendsIdentityThenRequestThenHeader) {
  Start();
  std::vector<uint8_t> block(512, 0xEE);
  ASSERT_TRUE(BlockRead(port, 0x200, block.data(), MemorySelector::E));
  EXPECT_EQ(block, FakeModule::BlockData(0x200));
  // ESC 'i', ESC 'R', then 'E' (0x45) and the address 0x200 as four bytes, high byte first.
  EXPECT_EQ(Sent(), Bytes({0x1B, 0x69, 0x1B, 0x52, 0x45, 0x00, 0x00, 0x02, 0x00}));
}

TEST_F(BlockProtocolTest, WriteSendsAddressHighByteFirstAndCoversItWithTheCrc) {
  Start();
  const std::vector<uint8_t> source = SourceBlock();
  ASSERT_TRUE(BlockWrite(port, 0x12200, source.data(), MemorySelector::P));

  const auto blocks = module->WriteBlocks();
  ASSERT_EQ(blocks.size(), 1u);
  const std::vector<uint8_t>& frame = blocks[0];
  // After 'P', the address 0x12200 becomes 00 01 22 00.
  EXPECT_EQ(std::vector<uint8_t>(frame.begin(), frame.begin() + 5), Bytes({'P', 0x00, 0x01, 0x22, 0x00}));
  EXPECT_EQ(std::vector<uint8_t>(frame.begin() + 5, frame.begin() + 517), source);
  // The CRC covers the 517 bytes of header and data and is stored high byte first at offsets 517
  // and 518.
  const uint16_t crc = BlockCrcOf(frame.data(), 517);
  EXPECT_EQ(frame[517], crc >> 8);
  EXPECT_EQ(frame[518], crc & 0xFF);
  EXPECT_EQ(Sent(), Concat({Bytes({0x1B, 0x69, 0x1B, 0x53}), frame}));
}

TEST_F(BlockProtocolTest, FlashWriteSkipsTheIdentityCheck) {
  Start();
  const std::vector<uint8_t> source = SourceBlock();
  ASSERT_TRUE(BlockWrite(port, 0x400, source.data(), MemorySelector::F));
  const std::vector<uint8_t> sent = Sent();
  // Two command bytes plus one 519-byte frame: no ESC 'i' comes before a write to selector F.
  ASSERT_EQ(sent.size(), 2u + 519u);
  EXPECT_EQ(sent[0], 0x1B);
  EXPECT_EQ(sent[1], 'S');
  EXPECT_EQ(sent[2], 'F');
}

TEST_F(BlockProtocolTest, MisalignedAddressFailsWithoutRequest) {
  Start();
  std::vector<uint8_t> block(512, 0xEE);
  EXPECT_FALSE(BlockRead(port, 0x201, block.data(), MemorySelector::E));
  // A refused read leaves the destination untouched.
  EXPECT_EQ(block, std::vector<uint8_t>(512, 0xEE));
  EXPECT_FALSE(BlockWrite(port, 0x201, block.data(), MemorySelector::E));
  EXPECT_FALSE(BlockWrite(port, 0x201, block.data(), MemorySelector::F));
  // Only the two identity checks went out: no ESC 'R', no ESC 'S'.
  EXPECT_EQ(Sent(), Bytes({0x1B, 0x69, 0x1B, 0x69}));
}

TEST_F(BlockProtocolTest, NakedBlockIsSentAgainWithoutANewRequest) {
  FakeModuleOptions options;
  options.nakSendings = 1;
  Start(options);
  const std::vector<uint8_t> source = SourceBlock();
  ASSERT_TRUE(BlockWrite(port, 0x600, source.data(), MemorySelector::E));
  const auto blocks = module->WriteBlocks();
  // One NAK makes the same 519-byte frame arrive twice, and no second ESC 'S' comes between the
  // two copies.
  ASSERT_EQ(blocks.size(), 2u);
  EXPECT_EQ(blocks[0], blocks[1]);
  EXPECT_EQ(Sent(), Concat({Bytes({0x1B, 0x69, 0x1B, 0x53}), blocks[0], blocks[1]}));
}

TEST_F(BlockProtocolTest, BadCrcIsRetriedAfterAPurgeWithANewRequest) {
  FakeModuleOptions options;
  options.badCrcBlocks = 3;
  options.staleByteAfterBadBlock = true;  // taken for the next ACK unless purged
  Start(options);
  std::vector<uint8_t> block(512, 0);
  ASSERT_TRUE(BlockRead(port, 0x800, block.data(), MemorySelector::M));
  EXPECT_EQ(block, FakeModule::BlockData(0x800));
  const std::vector<uint8_t> attempt = Bytes({0x1B, 0x52, 'M', 0x00, 0x00, 0x08, 0x00});
  // Three bad blocks plus the good fourth give four identical ESC 'R' requests after a single
  // identity check, so the identity is checked once per call, not once per attempt.
  EXPECT_EQ(Sent(), Concat({Bytes({0x1B, 0x69}), attempt, attempt, attempt, attempt}));
}

TEST_F(BlockProtocolTest, ElevenBadBlocksFailAndLeaveTheDestinationAlone) {
  FakeModuleOptions options;
  options.badCrcBlocks = 11;
  Start(options);
  std::vector<uint8_t> block(512, 0xEE);
  EXPECT_FALSE(BlockRead(port, 0x800, block.data(), MemorySelector::E));
  EXPECT_EQ(block, std::vector<uint8_t>(512, 0xEE));
  const std::vector<uint8_t> sent = Sent();
  // Two identity bytes plus eleven seven-byte requests: the read gives up after the eleventh bad
  // block.
  EXPECT_EQ(sent.size(), 2u + 11u * 7u);
}

// A stop ends the reads at once; the attempts after it would only send the
// module more requests that nobody waits for.
TEST_F(BlockProtocolTest, AStopWhileWaitingForTheBlockSendsNoFurtherRequest) {
  FakeModuleOptions options;
  // The module takes the header and never answers, so only the stop can end the read.
  options.answerBlocks = false;
  Start(options);
  const std::vector<uint8_t> attempt = Bytes({0x1B, 0x52, 'E', 0x00, 0x00, 0x08, 0x00});
  std::atomic<bool> result{true};
  std::jthread reader([&](std::stop_token stop) {
    // Registers the jthread's token for this thread, so the read running here can see the stop.
    SetCurrentStopToken(stop);
    std::vector<uint8_t> block(512, 0);
    result = BlockRead(port, 0x800, block.data(), MemorySelector::E);
  });
  // Waits until the identity bytes and one full request have reached the peer, so the stop arrives
  // while the reply is awaited.
  ASSERT_TRUE(WaitUntil([&] { return Sent().size() >= 2 + attempt.size(); }));
  reader.request_stop();
  reader.join();
  EXPECT_FALSE(result.load());
  // A marker after the reader has ended: once it has arrived, so has all before it.
  const uint8_t marker = 'Z';
  ASSERT_EQ(HandshakeWrite(port, &marker, 1), 1);
  ASSERT_TRUE(WaitUntil([&] { return !Sent().empty() && Sent().back() == marker; }));
  EXPECT_EQ(Sent(), Concat({Bytes({0x1B, 0x69}), attempt, Bytes({marker})}));
}

TEST_F(BlockProtocolTest, IdentityMustContainTheModuleName) {
  struct Case {
    std::string identity;
    bool answers;
    bool ok;
  };
  const Case cases[] = {
      {"xKB5100yz", true, true},   // surrounded by other characters
      {"KB5100", true, true},      // shorter answer, still accepted
      {"KB510 v1 ", true, false},  // wrong name
      {"", false, false},          // silent module
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.identity);
    FakeModuleOptions options;
    options.identity = c.identity;
    options.answerIdentity = c.answers;
    // The old module must go first. Its destructor clears the peer's handler, so destroying it
    // after the new module is built would leave the new module deaf.
    module.reset();
    module = std::make_unique<FakeModule>(peer, options);
    // The port is reopened only if an earlier case left it closed.
    if (!port.Connected()) OpenOn(port, peer.Path());
    std::vector<uint8_t> block(512);
    EXPECT_EQ(BlockRead(port, 0, block.data(), MemorySelector::E), c.ok);
  }
}

// A default TRFPort is not open. Both calls must return false, including the flash write that
// skips the identity check.
TEST(BlockProtocolClosedPort, FailsWithoutThrowing) {
  TRFPort port;
  std::vector<uint8_t> block(512);
  EXPECT_FALSE(BlockRead(port, 0, block.data(), MemorySelector::E));
  EXPECT_FALSE(BlockWrite(port, 0, block.data(), MemorySelector::F));
}

}  // namespace
