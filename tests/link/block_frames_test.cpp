/*
 * Checks the block-frame helpers against a shared table of known vectors. Each vector's selector
 * and address must give the expected read header and write frame, and its read reply must pass the
 * reply check while another address, another memory or any flipped byte fails it. A last test pins
 * the two-byte command pairs, address alignment and the identity match.
 */
#include "link/block_frames.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/block_frame_vectors.h"

namespace {

using namespace block_frame;

MemorySelector SelectorOf(const BlockFrameVector& v) { return static_cast<MemorySelector>(v.selector); }

// Copies a fixed-size frame into a vector so that EXPECT_EQ can compare it with the vectors the
// support helpers return.
template <size_t N>
std::vector<uint8_t> Vec(const std::array<uint8_t, N>& a) {
  return {a.begin(), a.end()};
}

TEST(BlockFramesTest, HeadersAndWriteFramesMatchTheVectorsByteForByte) {
  for (const BlockFrameVector& v : kBlockFrameVectors) {
    SCOPED_TRACE(v.what);
    EXPECT_EQ(Vec(ReadHeader(SelectorOf(v), v.address)), HexBytes(v.header));
    const std::vector<uint8_t> data = VectorData(v);
    // The write frame is built from the vector's data bytes and compared in full with the expected
    // frame.
    EXPECT_EQ(Vec(BuildWriteFrame(SelectorOf(v), v.address, data.data())), VectorWriteFrame(v));
  }
}

TEST(BlockFramesTest, ReplyCheckAcceptsTheVectorsAndRefusesAnyChangedByte) {
  for (const BlockFrameVector& v : kBlockFrameVectors) {
    SCOPED_TRACE(v.what);
    const std::vector<uint8_t> reply = VectorReadReply(v);
    ASSERT_EQ(reply.size(), kReadReplySize);
    EXPECT_TRUE(ReadReplyValid(SelectorOf(v), v.address, reply.data()));
    // The CRC covers the header too: the same bytes answer no other block or memory.
    EXPECT_FALSE(ReadReplyValid(SelectorOf(v), v.address + 0x200, reply.data()));
    const MemorySelector other = v.selector == 'E' ? MemorySelector::P : MemorySelector::E;
    EXPECT_FALSE(ReadReplyValid(other, v.address, reply.data()));
    // Offsets 0, 255 and 511 lie inside the 512 data bytes, and 512 and 513 lie past them.
    // Flipping the lowest bit at any of them must make the check fail.
    for (size_t at : {size_t{0}, size_t{255}, size_t{511}, size_t{512}, size_t{513}}) {
      std::vector<uint8_t> changed = reply;
      changed[at] ^= 0x01;
      EXPECT_FALSE(ReadReplyValid(SelectorOf(v), v.address, changed.data())) << "byte " << at;
    }
  }
}

TEST(BlockFramesTest, CommandsAlignmentAndIdentity) {
  EXPECT_EQ(Vec(kIdentify), HexBytes("1B 69"));
  EXPECT_EQ(Vec(kReadRequest), HexBytes("1B 52"));
  EXPECT_EQ(Vec(kWriteRequest), HexBytes("1B 53"));
  EXPECT_TRUE(Aligned(0x000));
  EXPECT_TRUE(Aligned(0x12200));
  EXPECT_FALSE(Aligned(0x201));
  EXPECT_FALSE(Aligned(0x3FF));
  struct Case {
    const char* reply;
    bool module;
  };
  // The match is case-sensitive and finds KB5100 anywhere in the reply, so text before or after it
  // is accepted. The five-character KB510, the lower-case form and the empty reply all fail.
  for (const Case& c : {Case{"KB5100-12", true}, Case{"xKB5100ab", true}, Case{"ab KB5100", true},
                        Case{"KB5100", true}, Case{"KB510", false}, Case{"kb5100-12", false}, Case{"", false}})
    EXPECT_EQ(IsModuleIdentity(c.reply), c.module) << c.reply;
}

}  // namespace
