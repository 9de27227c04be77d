// The simulator's own block handlers against the frames written out by hand
// that the tool's frame builders are checked against too.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "command_parser.h"
#include "module_core.h"
#include "support/block_frame_vectors.h"

namespace {
using namespace std::chrono_literals;

// Feeds bytes to the real handlers of a module without a line and keeps every reply.
class BlockModule : public CommandParser::Events {
 public:
  explicit BlockModule(bool bootLoader)
      : core(SimOptions{}, faults), parser(bootLoader ? &bootLoaderCommands() : &firmwareCommands(), 1000ms) {
    core.bootLoader = bootLoader;
  }
  std::vector<uint8_t> exchange(const std::vector<uint8_t>& bytes) {
    replies.clear();
    parser.feed(bytes.data(), bytes.size(), CommandParser::TimePoint{}, *this);
    return replies;
  }
  const CommandEntry* onCommand(const CommandCall& call) override {
    Exchange ex;
    call.entry->handler(core, call, ex);
    for (const auto& r : ex.replies) replies.insert(replies.end(), r.begin(), r.end());
    return ex.expect;
  }
  void onDiscard(const std::string& what) override { ADD_FAILURE() << "discarded: " << what; }

  SimFaults faults;
  ModuleCore core;
  CommandParser parser;
  std::vector<uint8_t> replies;
};

std::vector<uint8_t> Join(std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(SimBlockVectors, ReadRepliesAreTheVectorsByteForByte) {
  for (const BlockFrameVector& v : kBlockFrameVectors) {
    SCOPED_TRACE(v.what);
    BlockModule module(false);
    const std::vector<uint8_t> data = VectorData(v);
    SimMemory* memory = module.core.memory(v.selector);
    // An address past the end of the chip reads as unpopulated bytes, which that vector holds.
    if (!memory->write(v.address, data.data(), data.size())) {
      ASSERT_EQ(data, std::vector<uint8_t>(512, SimMemory::kUnpopulated));
    }
    EXPECT_EQ(module.exchange(HexBytes("1B 52")), HexBytes("06"));
    EXPECT_EQ(module.exchange(HexBytes(v.header)), VectorReadReply(v));
  }
}

TEST(SimBlockVectors, WriteFramesOfTheVectorsAreStoredAndAChangedByteIsRefused) {
  for (const BlockFrameVector& v : kBlockFrameVectors) {
    if (v.selector == 'M') continue;  // the journal is never written
    SCOPED_TRACE(v.what);
    BlockModule module(v.selector == 'F');  // only the boot loader programs the flash
    const std::vector<uint8_t> before = module.core.memory(v.selector)->bytes();

    std::vector<uint8_t> corrupted = VectorWriteFrame(v);
    corrupted[5 + 100] ^= 0x01;
    EXPECT_EQ(module.exchange(Join(HexBytes("1B 53"), corrupted)), HexBytes("06 15"));
    EXPECT_EQ(module.core.memory(v.selector)->bytes(), before);

    // The same block sent again, without a new ESC 'S', as the tool does after a NAK.
    EXPECT_EQ(module.exchange(VectorWriteFrame(v)), HexBytes("06"));
    const std::vector<uint8_t>& after = module.core.memory(v.selector)->bytes();
    EXPECT_EQ(std::vector<uint8_t>(after.begin() + v.address, after.begin() + v.address + 512), VectorData(v));
  }
}

}  // namespace
