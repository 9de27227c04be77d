#pragma once
// The "Kódovanie" page's code table: two columns of 128 bytes in the image,
// the three direction switches, and the 256-byte table file. Plain C++.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/eeprom_map.h"

class MemoryImage;

namespace code_table {

constexpr size_t kPcToModule = eeprom::kCodePagePcToModule.address;   // "PC  -> KR5100"
constexpr size_t kModuleToPc = eeprom::kCodePageModuleToPc.address;   // "KR5100 -> PC"
constexpr size_t kModuleToPrn = eeprom::kCodePageModuleToPrn.address;  // "KR5100 -> PRN"
constexpr size_t kWindowsColumn = eeprom::kCodeTableWindows.address;
constexpr size_t kLatin2Column = eeprom::kCodeTableLatin2.address;
constexpr int kRows = 128;  // module codes 128 ... 255
constexpr size_t kFileSize = 256;

// A D byte: "1" -> 1, "2" -> 2, anything else -> nullopt (selection kept).
std::optional<int> DecodeChoice(uint8_t byte);
// 1 -> "1", 2 -> "2"; nullopt (nothing selected) leaves the byte.
void EncodeChoice(std::optional<int> choice, MemoryImage& image, size_t address);

struct Columns {
  std::array<uint8_t, kRows> windows{};
  std::array<uint8_t, kRows> latin2{};
};

Columns ReadColumns(const MemoryImage& image);
void WriteColumns(const Columns& columns, MemoryImage& image);

// A cell as a decimal integer (optional sign, surrounding blanks allowed),
// of which the low 8 bits are stored: "300" -> 44, "-1" -> 255.
std::optional<uint8_t> ParseCell(std::string_view text);

// The table file: byte k = "Windows" of code 128 + k, byte 128 + k = "Latin 2".
std::vector<uint8_t> BuildTableFile(const Columns& columns);

}  // namespace code_table
