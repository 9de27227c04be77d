#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// A byte copy of one module memory; index = device address. Starts all zero.
class MemoryImage {
 public:
  explicit MemoryImage(size_t size) : bytes_(size, 0) {}
  uint8_t* data() { return bytes_.data(); }
  const uint8_t* data() const { return bytes_.data(); }
  size_t size() const { return bytes_.size(); }
  uint8_t& operator[](size_t i) { return bytes_[i]; }
  uint8_t operator[](size_t i) const { return bytes_[i]; }
  std::vector<uint8_t>& bytes() { return bytes_; }
  const std::vector<uint8_t>& bytes() const { return bytes_; }

 private:
  std::vector<uint8_t> bytes_;
};

constexpr size_t kEepromImageSize = 32593;  // 0x7F51: the configuration image and its file
constexpr size_t kPromImageSize = 10240;    // fiscal memory blocks 0 ... 19
constexpr size_t kBlockSize = 512;
