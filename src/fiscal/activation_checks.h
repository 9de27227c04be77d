#pragma once
// What the fiscal memory must hold before it may be activated: the logotype,
// the tax code and the receipt header, each judged by its record's marker.
// Plain C++ over PromImage as the last reads left it.
#include <cstdint>
#include <optional>
#include <string>

class MemoryImage;

inline constexpr const char* kNoSerialText = "Prosím vyplňte najskôr vyrobné čislo!";
inline constexpr const char* kNoLogotypeText = "Prosim vyplnte najprv logotyp!";
inline constexpr const char* kNoTaxCodeText = "Prosím vyplnte najskôr DKP !";
inline constexpr const char* kNoHeaderText = "Prosím vyplnte najskôr hlavičku dokladu!";

// A header shorter than this many characters counts as not filled in.
constexpr size_t kMinHeaderCharacters = 3;

// Only a never-written logotype slot refuses; a valid or a spent one passes.
bool LogotypeMissing(const MemoryImage& prom, uint8_t freeCellValue);

// A valid record with an empty text, or a never-written one. For a valid
// record the terminator's place (byte 83) is forced to 0 first, as the module
// leaves it undefined. Any other marker passes.
bool TaxCodeMissing(MemoryImage& prom, uint8_t freeCellValue);

struct HeaderCheck {
  bool missing = false;
  // The header of a valid record: its escape-notation text in the PC's code
  // page (code page 1250), lines ended by CR LF. Empty for other markers.
  std::optional<std::string> text;
};
// A valid record whose text has fewer than three characters, or a
// never-written one, is missing; any other marker passes without a text.
HeaderCheck CheckFiscalHeader(const MemoryImage& prom, uint8_t freeCellValue, bool autoRecode);
