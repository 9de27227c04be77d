#pragma once
// Typed access to the fields of an image by their map entry. Every accessor checks the field
// against the image size first: a field that does not lie inside the image reads as "nothing"
// (nullopt / empty) and is never written.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "model/eeprom_map.h"
#include "model/memory_image.h"

namespace eeprom {

// The field's bytes, or an empty span when the field does not fit the image.
std::span<uint8_t> FieldBytes(MemoryImage& image, const Field& f);
std::span<const uint8_t> FieldBytes(const MemoryImage& image, const Field& f);

// Z: the bytes up to the first 0, at most width - 1 of them (the last byte is the terminator's
// place even when the module left something else there).
std::string ReadZText(const MemoryImage& image, const Field& f);
// Z: the text cut to width - 1 bytes, then a 0; bytes after the terminator keep their values.
bool WriteZText(MemoryImage& image, const Field& f, std::string_view text);

// F: 0 -> false, 1 -> true, anything else -> nullopt (the control keeps its state).
std::optional<bool> ReadFlag(const MemoryImage& image, const Field& f);
bool WriteFlag(MemoryImage& image, const Field& f, bool on);

// U8
std::optional<uint8_t> ReadU8(const MemoryImage& image, const Field& f);
bool WriteU8(MemoryImage& image, const Field& f, uint8_t value);

// C: empty text for a 0 byte, otherwise the one character.
std::optional<std::string> ReadChar(const MemoryImage& image, const Field& f);
// An empty text stores 0; otherwise the first byte of the text.
bool WriteChar(MemoryImage& image, const Field& f, std::string_view text);

// D: '1' -> 1, '2' -> 2, anything else -> nullopt.
std::optional<int> ReadChoice(const MemoryImage& image, const Field& f);
// choice must be 1 or 2; anything else writes nothing and returns false.
bool WriteChoice(MemoryImage& image, const Field& f, int choice);

// L16: most significant byte first.
std::optional<uint16_t> ReadL16(const MemoryImage& image, const Field& f);
bool WriteL16(MemoryImage& image, const Field& f, uint16_t value);

// Sets one address to 0 (the bytes some pages clear when they read); false outside the image.
bool ClearByte(MemoryImage& image, size_t address);

}  // namespace eeprom
