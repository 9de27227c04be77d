#pragma once
// Given every chunk of received bytes while attached (the FLASH terminal).
// Called on the port's monitoring thread: copy the bytes and post them,
// never block.
#include <cstddef>
#include <cstdint>

class RxObserver {
 public:
  virtual ~RxObserver() = default;
  virtual void BytesReceived(const uint8_t* data, size_t n) = 0;
};
