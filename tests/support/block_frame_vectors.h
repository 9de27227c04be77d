#pragma once
// Block frames written out by hand, byte for byte. The tool's frame builders
// and the simulator's own block handlers are both checked against them, so a
// fault that one implementation shares with its own test cannot hide.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

struct BlockFrameVector {
  const char* what;
  char selector;
  uint32_t address;
  enum class Data { Zeros, Ramp, Ones, Falling } data;
  const char* header;  // selector and address, as sent after ESC 'R' or in front of a write block
  const char* crc;     // after the 512 data bytes, high byte first
};

// CRC-16/XMODEM over header and data, worked out independently of the code under test.
inline const BlockFrameVector kBlockFrameVectors[] = {
    {"E 0x200, zeros", 'E', 0x00000200, BlockFrameVector::Data::Zeros, "45 00 00 02 00", "83 19"},
    {"P 0x2600, 00 01 02 ... FF 00 ...", 'P', 0x00002600, BlockFrameVector::Data::Ramp, "50 00 00 26 00", "94 CC"},
    {"M 0x12200, all FF", 'M', 0x00012200, BlockFrameVector::Data::Ones, "4D 00 01 22 00", "9B B1"},
    {"F 0x400, FF FE ... counting down modulo 251", 'F', 0x00000400, BlockFrameVector::Data::Falling,
     "46 00 00 04 00", "4E BC"},
};

inline std::vector<uint8_t> HexBytes(const std::string& hex) {
  std::vector<uint8_t> out;
  for (size_t i = 0; i + 1 < hex.size();) {
    if (hex[i] == ' ') {
      ++i;
      continue;
    }
    out.push_back(static_cast<uint8_t>(std::strtoul(hex.substr(i, 2).c_str(), nullptr, 16)));
    i += 2;
  }
  return out;
}

inline std::vector<uint8_t> VectorData(const BlockFrameVector& v) {
  std::vector<uint8_t> d(512);
  for (size_t i = 0; i < d.size(); ++i) {
    switch (v.data) {
      case BlockFrameVector::Data::Zeros: d[i] = 0x00; break;
      case BlockFrameVector::Data::Ramp: d[i] = static_cast<uint8_t>(i); break;
      case BlockFrameVector::Data::Ones: d[i] = 0xFF; break;
      case BlockFrameVector::Data::Falling: d[i] = static_cast<uint8_t>(255 - i % 251); break;
    }
  }
  return d;
}

// The 519 bytes of a write block: header, data, CRC.
inline std::vector<uint8_t> VectorWriteFrame(const BlockFrameVector& v) {
  std::vector<uint8_t> frame = HexBytes(v.header);
  const std::vector<uint8_t> data = VectorData(v);
  const std::vector<uint8_t> crc = HexBytes(v.crc);
  frame.insert(frame.end(), data.begin(), data.end());
  frame.insert(frame.end(), crc.begin(), crc.end());
  return frame;
}

// The 514 bytes the module answers to the header: data, CRC.
inline std::vector<uint8_t> VectorReadReply(const BlockFrameVector& v) {
  std::vector<uint8_t> reply = VectorData(v);
  const std::vector<uint8_t> crc = HexBytes(v.crc);
  reply.insert(reply.end(), crc.begin(), crc.end());
  return reply;
}
