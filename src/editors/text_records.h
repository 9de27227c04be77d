#pragma once
// The text sub-pages' fields in the configuration image, as bytes in the
// module's code page (the page converts around these). Plain C++.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "model/eeprom_map.h"
#include "model/memory_image.h"

namespace texty {

// The field's text by its encoding: Z up to the first 0 (at most width - 1
// bytes), ZX / EX unpacked into the escape notation (EX keeps its CR LF).
std::string DecodeTextField(const MemoryImage& image, const eeprom::Field& field);
// Bytes the record holds before its terminator (0 for Z and ZX, ETX for EX); the whole width
// when there is none.
size_t StoredLength(const MemoryImage& image, const eeprom::Field& field);
// Z: the bytes, then a 0. ZX / EX: packed. False, with the record untouched,
// for a malformed escape or a text longer than width - 1 stored bytes.
bool EncodeTextField(MemoryImage& image, const eeprom::Field& field, std::string_view text);
// Why EncodeTextField refused the text: too long (naming the limit) or
// "Nesprávny príkaz !".
std::string EncodeRefusal(const eeprom::Field& field, std::string_view text);

// Puts a 0 into the last byte of each record (the reload of "Ostatné" and
// "Konfigurácia" does it, so that a record the module filled to the brim
// still shows as at most width - 1 characters).
void TerminateRecords(MemoryImage& image, std::span<const eeprom::Field> records);

// Footer underline. The symbol: empty for 0, else the one stored byte.
std::string DecodeUnderlineSymbol(const MemoryImage& image);
// Stores the symbol when it is exactly one byte, else 0.
void EncodeUnderlineSymbol(MemoryImage& image, std::string_view symbol);
// The length as the field shows it: "%3d".
std::string FormatUnderlineLength(const MemoryImage& image);
// A decimal number 0 ... 255 (blanks around it allowed, as the masked field
// leaves them); nullopt for anything else.
std::optional<uint8_t> ParseUnderlineLength(std::string_view text);

}  // namespace texty
