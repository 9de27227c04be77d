#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// One memory of the module ('E', 'P', 'M' or 'F'): a fixed-size byte array.
class SimMemory {
 public:
  // What an address past the end of the chip reads as.
  static constexpr uint8_t kUnpopulated = 0xFF;

  SimMemory(char name, size_t size, uint8_t fill);

  char name() const { return name_; }
  size_t size() const { return bytes_.size(); }
  const std::vector<uint8_t>& bytes() const { return bytes_; }

  uint8_t at(size_t address) const { return address < bytes_.size() ? bytes_[address] : kUnpopulated; }
  void set(size_t address, uint8_t value);
  // Copies n bytes from address; bytes past the end read as kUnpopulated.
  void read(size_t address, uint8_t* out, size_t n) const;
  // Stores n bytes at address; false (and nothing stored) when they do not all fit.
  bool write(size_t address, const uint8_t* in, size_t n);
  // Stores what fits of bytes at offset, for image files that may be longer than the chip.
  size_t load(const std::vector<uint8_t>& bytes, size_t offset);
  void fill(uint8_t value);

  // Text helpers for the module's own records; all bounded by the field width.
  void putText(size_t address, std::string_view text, size_t width, uint8_t terminator);
  std::string textAt(size_t address, size_t width, uint8_t terminator) const;
  void putBe16(size_t address, uint16_t v);
  void putBe32(size_t address, uint32_t v);
  uint16_t be16(size_t address) const;
  uint32_t be32(size_t address) const;

 private:
  char name_;
  std::vector<uint8_t> bytes_;
};
