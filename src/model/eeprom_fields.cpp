/*
 * Reads and writes typed values in a MemoryImage at the address and width a Field names. Every
 * accessor goes through FieldBytes, which returns an empty span for a field of width 0 or one
 * ending past the image. Each reader then yields nothing, and each writer returns false without
 * touching the image.
 */
#include "model/eeprom_fields.h"

#include <algorithm>

namespace eeprom {

namespace {

// end() sums in size_t, so an address near 0xFFFF plus its width cannot wrap around.
bool Fits(const MemoryImage& image, const Field& f) { return f.width > 0 && f.end() <= image.size(); }

}  // namespace

std::span<uint8_t> FieldBytes(MemoryImage& image, const Field& f) {
  if (!Fits(image, f)) return {};
  return {image.data() + f.address, f.width};
}

std::span<const uint8_t> FieldBytes(const MemoryImage& image, const Field& f) {
  if (!Fits(image, f)) return {};
  return {image.data() + f.address, f.width};
}

std::string ReadZText(const MemoryImage& image, const Field& f) {
  const auto bytes = FieldBytes(image, f);
  if (bytes.empty()) return std::string();
  // The last byte is never read as text: a width of 16 gives at most 15 characters, and with no 0
  // among them all 15 are returned.
  const auto text = bytes.first(bytes.size() - 1);
  const auto end = std::find(text.begin(), text.end(), uint8_t{0});
  return std::string(text.begin(), end);
}

bool WriteZText(MemoryImage& image, const Field& f, std::string_view text) {
  const auto bytes = FieldBytes(image, f);
  if (bytes.empty()) return false;
  // Example: width 4 and "abcdef" store "abc" and then 0 in the last byte.
  const size_t n = std::min(text.size(), bytes.size() - 1);
  std::copy_n(text.begin(), n, bytes.begin());
  bytes[n] = 0;
  return true;
}

std::optional<bool> ReadFlag(const MemoryImage& image, const Field& f) {
  const auto bytes = FieldBytes(image, f);
  if (bytes.empty()) return std::nullopt;
  // Only the first byte counts, whatever the width.
  if (bytes[0] == 0) return false;
  if (bytes[0] == 1) return true;
  return std::nullopt;
}

bool WriteFlag(MemoryImage& image, const Field& f, bool on) {
  const auto bytes = FieldBytes(image, f);
  if (bytes.empty()) return false;
  bytes[0] = on ? 1 : 0;
  return true;
}

std::optional<uint8_t> ReadU8(const MemoryImage& image, const Field& f) {
  const auto bytes = FieldBytes(image, f);
  if (bytes.empty()) return std::nullopt;
  return bytes[0];
}

bool WriteU8(MemoryImage& image, const Field& f, uint8_t value) {
  const auto bytes = FieldBytes(image, f);
  if (bytes.empty()) return false;
  bytes[0] = value;
  return true;
}

std::optional<std::string> ReadChar(const MemoryImage& image, const Field& f) {
  const auto bytes = FieldBytes(image, f);
  if (bytes.empty()) return std::nullopt;
  if (bytes[0] == 0) return std::string();
  return std::string(1, static_cast<char>(bytes[0]));
}

bool WriteChar(MemoryImage& image, const Field& f, std::string_view text) {
  const auto bytes = FieldBytes(image, f);
  if (bytes.empty()) return false;
  bytes[0] = text.empty() ? 0 : static_cast<uint8_t>(text[0]);
  return true;
}

std::optional<int> ReadChoice(const MemoryImage& image, const Field& f) {
  const auto bytes = FieldBytes(image, f);
  if (bytes.empty()) return std::nullopt;
  if (bytes[0] == '1') return 1;
  if (bytes[0] == '2') return 2;
  return std::nullopt;
}

bool WriteChoice(MemoryImage& image, const Field& f, int choice) {
  const auto bytes = FieldBytes(image, f);
  if (bytes.empty() || (choice != 1 && choice != 2)) return false;
  // Stores the ASCII digit, '1' or '2', that ReadChoice expects.
  bytes[0] = static_cast<uint8_t>('0' + choice);
  return true;
}

std::optional<uint16_t> ReadL16(const MemoryImage& image, const Field& f) {
  const auto bytes = FieldBytes(image, f);
  if (bytes.size() < 2) return std::nullopt;
  // Example: bytes 0x12 0x34 read as 0x1234; a field one byte wide fails the size check.
  return static_cast<uint16_t>((bytes[0] << 8) | bytes[1]);
}

bool WriteL16(MemoryImage& image, const Field& f, uint16_t value) {
  const auto bytes = FieldBytes(image, f);
  if (bytes.size() < 2) return false;
  bytes[0] = static_cast<uint8_t>(value >> 8);
  bytes[1] = static_cast<uint8_t>(value & 0xFF);
  return true;
}

bool ClearByte(MemoryImage& image, size_t address) {
  // A bare address, not a Field, so only this bound applies.
  if (address >= image.size()) return false;
  image[address] = 0;
  return true;
}

}  // namespace eeprom
