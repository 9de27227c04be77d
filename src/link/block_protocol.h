#pragma once
#include <cstddef>
#include <cstdint>

#include "link/block_crc.h"
#include "link/block_device.h"
#include "link/memory_selector.h"

class TRFPort;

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
