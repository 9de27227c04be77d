/*
 * Builds the block frames SimTest sends and runs the ESC R and ESC S exchanges over its raw
 * client. A frame is a five-byte header (the selector, then the address big-endian), the data
 * padded or cut to 512 bytes, and a two-byte CRC over header and data, high byte first. writeBlock
 * sends ESC S and then the same frame that resendBlock sends alone.
 */
#include "sim_fixture.h"

#include "link/block_protocol.h"

namespace {
// Address 0x200 with selector 'E' gives the bytes 'E' 00 00 02 00.
std::vector<uint8_t> header(char selector, uint32_t address) {
  return {static_cast<uint8_t>(selector), static_cast<uint8_t>(address >> 24), static_cast<uint8_t>(address >> 16),
          static_cast<uint8_t>(address >> 8), static_cast<uint8_t>(address)};
}
}  // namespace

std::vector<uint8_t> blockFrame(char selector, uint32_t address, const std::vector<uint8_t>& data, bool goodCrc) {
  std::vector<uint8_t> f = header(selector, address);
  f.insert(f.end(), data.begin(), data.end());
  // Resizing to 517 pads short data with zeros and drops anything past 512 data bytes.
  f.resize(5 + 512, 0);
  uint16_t crc = BlockCrcOf(f.data(), f.size());
  // XOR with 0x0101 flips one bit in each CRC byte, so a bad frame differs from the good one in
  // both trailing bytes.
  if (!goodCrc) crc ^= 0x0101;
  f.push_back(static_cast<uint8_t>(crc >> 8));
  f.push_back(static_cast<uint8_t>(crc));
  return f;
}

// The reply must hold at least 512 bytes; the CRC covers the same header plus its first 512, so it
// can be compared with the reply's last two bytes.
uint16_t replyCrc(char selector, uint32_t address, const std::vector<uint8_t>& reply) {
  std::vector<uint8_t> f = header(selector, address);
  f.insert(f.end(), reply.begin(), reply.begin() + 512);
  return BlockCrcOf(f.data(), f.size());
}

std::vector<uint8_t> slice(const std::vector<uint8_t>& v, size_t from, size_t n) {
  // A start at or past the end gives an empty vector, and a count that runs past the end is
  // clipped, so slice(v, 1024, 512) of a 1026-byte v gives 2 bytes.
  if (from >= v.size()) return {};
  return {v.begin() + static_cast<std::ptrdiff_t>(from),
          v.begin() + static_cast<std::ptrdiff_t>(std::min(v.size(), from + n))};
}

std::vector<uint8_t> SimTest::readBlock(char selector, uint32_t address) {
  // The header goes out only after the ACK, and 514 bytes are then read: 512 of data and the two
  // CRC bytes.
  std::vector<uint8_t> ack = client->exchange("\x1bR", 1);
  EXPECT_EQ(ack, std::vector<uint8_t>{0x06});
  client->write(header(selector, address));
  return client->read(514);
}

uint8_t SimTest::writeBlock(char selector, uint32_t address, const std::vector<uint8_t>& data, bool goodCrc) {
  std::vector<uint8_t> ack = client->exchange("\x1bS", 1);
  EXPECT_EQ(ack, std::vector<uint8_t>{0x06});
  return resendBlock(selector, address, data, goodCrc);
}

uint8_t SimTest::resendBlock(char selector, uint32_t address, const std::vector<uint8_t>& data, bool goodCrc) {
  client->write(blockFrame(selector, address, data, goodCrc));
  std::vector<uint8_t> status = client->read(1);
  // An empty read gives 0, which is neither ACK 0x06 nor NAK 0x15.
  return status.empty() ? 0 : status[0];
}

void SimTest::expectSilence(std::chrono::milliseconds wait) {
  EXPECT_TRUE(client->read(1, wait).empty());
}
