#pragma once
#include <cstddef>
#include <cstdint>

// CRC-16/XMODEM (poly 0x1021, init 0, no final xor); check value 0x31C3.
class BlockCrc {
 public:
  BlockCrc() = default;
  explicit BlockCrc(uint16_t start) : value_(start) {}
  void Reset() { value_ = 0; }
  void Step(uint8_t b);
  uint16_t Value() const { return value_; }

 private:
  uint16_t value_ = 0;
};

uint16_t BlockCrcOf(const uint8_t* data, size_t n, uint16_t init = 0);
