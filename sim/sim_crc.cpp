/*
 * Computes the CRC-16 (polynomial 0x1021, start 0, high bit first) through a 256-entry table built
 * once.
 */
#include "sim_crc.h"

#include <array>

namespace {
std::array<uint16_t, 256> makeTable() {
  std::array<uint16_t, 256> table{};
  for (unsigned top = 0; top < 256; ++top) {
    unsigned c = top << 8;
    for (int bit = 0; bit < 8; ++bit) c = (c & 0x8000) ? (c << 1) ^ 0x1021 : c << 1;
    table[top] = static_cast<uint16_t>(c);
  }
  return table;
}
}  // namespace

uint16_t simCrc16(const uint8_t* data, size_t n) {
  static const std::array<uint16_t, 256> table = makeTable();
  uint16_t crc = 0;
  // Each byte's index is the CRC's high byte XOR that byte.
  for (size_t i = 0; i < n; ++i) crc = static_cast<uint16_t>((crc << 8) ^ table[((crc >> 8) ^ data[i]) & 0xFF]);
  return crc;
}
