#pragma once
// The "DPH" page's commands and rate fields. Plain C++, pure functions.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class MemoryImage;

namespace vat {

constexpr int kRateCount = 5;  // DPH1 ... DPH4 and "Úhrady faktúr"

// A rate field as shown: "%3d" followed by the mask's "%".
std::string FormatRate(int rate);

// The first three characters of the field, blanks (and the mask's blank
// character) removed, read as a decimal integer: "020%" -> 20, "  7%" -> 7.
// nullopt when they do not form a number.
std::optional<int> ParseRateField(std::string_view text);

constexpr int kMaxRate = 100;  // whole percent

// The rate records never written yet: each change the module records takes one.
int FreeVatRecords(const MemoryImage& prom, uint8_t freeCellValue);

// The question before new rates go out, naming the records left ("Zostáva 27 z 30 záznamov.").
std::string VatRatesQuestion(int recordsLeft);

// ESC + d, the five rates in decimal each followed by CR, then "0" CR.
std::string SetVatRatesCommand(const std::array<int, kRateCount>& rates);

// ESC + D, the level digit ("1" ... "5") when a level is selected, CR.
std::string SetRoundingLevelCommand(std::optional<int> level);

}  // namespace vat
