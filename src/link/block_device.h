#pragma once
#include <cstdint>

#include "link/memory_selector.h"

// The two block transactions behind an interface, so that the transfer
// workers can be tested without a port.
class BlockDevice {
 public:
  virtual ~BlockDevice() = default;
  virtual bool BlockRead(uint32_t address, uint8_t* destination, MemorySelector selector) = 0;
  virtual bool BlockWrite(uint32_t address, const uint8_t* source, MemorySelector selector) = 0;
};
