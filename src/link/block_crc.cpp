#include "link/block_crc.h"

void BlockCrc::Step(uint8_t b) {
  uint16_t c = value_ ^ static_cast<uint16_t>(b << 8);
  for (int i = 0; i < 8; ++i) {
    c = (c & 0x8000) ? static_cast<uint16_t>((c << 1) ^ 0x1021) : static_cast<uint16_t>(c << 1);
  }
  value_ = c;
}

uint16_t BlockCrcOf(const uint8_t* data, size_t n, uint16_t init) {
  // init continues an earlier computation (the accumulator after its bytes).
  BlockCrc crc(init);
  for (size_t i = 0; i < n; ++i) crc.Step(data[i]);
  return crc.Value();
}
