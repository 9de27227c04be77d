#pragma once
#include <cstddef>
#include <cstdint>

#include "link/block_device.h"
#include "link/memory_selector.h"

class TRFPort;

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

// The two block transactions of 512 bytes. Never throw; false on any failure.
bool BlockRead(TRFPort& port, uint32_t address, uint8_t* destination, MemorySelector selector);
bool BlockWrite(TRFPort& port, uint32_t address, const uint8_t* source, MemorySelector selector);

// BlockDevice over a real port.
class PortBlockDevice : public BlockDevice {
 public:
  explicit PortBlockDevice(TRFPort& port) : port_(port) {}
  bool BlockRead(uint32_t address, uint8_t* destination, MemorySelector selector) override {
    return ::BlockRead(port_, address, destination, selector);
  }
  bool BlockWrite(uint32_t address, const uint8_t* source, MemorySelector selector) override {
    return ::BlockWrite(port_, address, source, selector);
  }

 private:
  TRFPort& port_;
};
