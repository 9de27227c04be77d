/*
 * Keeps one module memory as a fixed-size byte vector and gives access to it that is bounded at
 * the end. Reads past the end give kUnpopulated, and single-byte stores past the end are dropped.
 * write refuses a block that does not wholly fit, while load keeps the part that fits. The text
 * and big-endian helpers are built on set and at, so they clip at the end in the same way.
 */
#include "sim_memory.h"

#include <algorithm>

SimMemory::SimMemory(char name, size_t size, uint8_t fill) : name_(name), bytes_(size, fill) {}

void SimMemory::set(size_t address, uint8_t value) {
  if (address < bytes_.size()) bytes_[address] = value;
}

void SimMemory::read(size_t address, uint8_t* out, size_t n) const {
  for (size_t i = 0; i < n; ++i) {
    // No overflow: i < n and address < SIZE_MAX - n is all we index with.
    out[i] = (address < bytes_.size() && i < bytes_.size() - address) ? bytes_[address + i] : kUnpopulated;
  }
}

bool SimMemory::write(size_t address, const uint8_t* in, size_t n) {
  // The check subtracts only after address <= size holds. Example: with size 16, address 10 and n
  // 7, 7 > 6 fails. Address 16 with n 0 passes as an empty write.
  if (address > bytes_.size() || n > bytes_.size() - address) return false;
  std::copy(in, in + n, bytes_.begin() + static_cast<std::ptrdiff_t>(address));
  return true;
}

size_t SimMemory::load(const std::vector<uint8_t>& bytes, size_t offset) {
  if (offset >= bytes_.size()) return 0;
  // Example: a 20-byte image at offset 8 in a 16-byte memory copies 8 bytes and returns 8.
  size_t n = std::min(bytes.size(), bytes_.size() - offset);
  std::copy(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n),
            bytes_.begin() + static_cast<std::ptrdiff_t>(offset));
  return n;
}

void SimMemory::fill(uint8_t value) { std::fill(bytes_.begin(), bytes_.end(), value); }

void SimMemory::putText(size_t address, std::string_view text, size_t width, uint8_t terminator) {
  if (width == 0) return;
  // One byte of the width is kept for the terminator. With width 8 and a 10-character text, 7
  // characters are stored and the terminator goes at address+7.
  size_t n = std::min(text.size(), width - 1);
  for (size_t i = 0; i < n; ++i) set(address + i, static_cast<uint8_t>(text[i]));
  set(address + n, terminator);
}

std::string SimMemory::textAt(size_t address, size_t width, uint8_t terminator) const {
  std::string out;
  for (size_t i = 0; i < width; ++i) {
    uint8_t b = at(address + i);
    // Reading stops at the terminator or after width bytes. Since bytes past the end read 0xFF, a
    // 0xFF terminator also ends the text at the memory's end.
    if (b == terminator) break;
    out.push_back(static_cast<char>(b));
  }
  return out;
}

void SimMemory::putBe16(size_t address, uint16_t v) {
  set(address, static_cast<uint8_t>(v >> 8));
  set(address + 1, static_cast<uint8_t>(v));
}

void SimMemory::putBe32(size_t address, uint32_t v) {
  // The most significant byte goes first: 0x12345678 stores 12 34 56 78.
  for (int i = 0; i < 4; ++i) set(address + i, static_cast<uint8_t>(v >> (24 - 8 * i)));
}

uint16_t SimMemory::be16(size_t address) const {
  return static_cast<uint16_t>((at(address) << 8) | at(address + 1));
}

uint32_t SimMemory::be32(size_t address) const {
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v = (v << 8) | at(address + i);
  return v;
}
