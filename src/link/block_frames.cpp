/*
 * Builds the frames of the module's block requests and checks read replies, without I/O. A
 * five-byte header holds the selector and the big-endian address. A write frame adds 512 data
 * bytes and a big-endian CRC over header and data. A read reply's CRC must match the header and
 * the data together.
 */
#include "link/block_frames.h"

#include <algorithm>

#include "link/block_crc.h"

namespace block_frame {

Header ReadHeader(MemorySelector selector, uint32_t address) {
  return {static_cast<uint8_t>(selector), static_cast<uint8_t>(address >> 24),
          static_cast<uint8_t>(address >> 16), static_cast<uint8_t>(address >> 8),
          static_cast<uint8_t>(address)};
}

WriteFrame BuildWriteFrame(MemorySelector selector, uint32_t address, const uint8_t* data) {
  WriteFrame frame{};
  const Header header = ReadHeader(selector, address);
  std::copy(header.begin(), header.end(), frame.begin());
  std::copy(data, data + kBlockSize, frame.begin() + kHeaderSize);
  const uint16_t crc = BlockCrcOf(frame.data(), kHeaderSize + kBlockSize);
  frame[kWriteFrameSize - 2] = static_cast<uint8_t>(crc >> 8);
  frame[kWriteFrameSize - 1] = static_cast<uint8_t>(crc);
  return frame;
}

bool ReadReplyValid(MemorySelector selector, uint32_t address, const uint8_t* reply) {
  const Header header = ReadHeader(selector, address);
  // The reply carries no header, so the header's CRC seeds the data's CRC, giving the CRC over
  // header then data in one pass.
  const uint16_t crc = BlockCrcOf(reply, kBlockSize, BlockCrcOf(header.data(), header.size()));
  const uint16_t received = static_cast<uint16_t>(reply[kBlockSize] << 8 | reply[kBlockSize + 1]);
  return received == crc;
}

bool IsModuleIdentity(std::string_view reply) { return reply.find("KB5100") != std::string_view::npos; }

}  // namespace block_frame
