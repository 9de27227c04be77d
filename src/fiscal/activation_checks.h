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

// What an activation check found: nothing missing, or the refusal to show,
// naming what is missing or unusable.
struct ActivationRefusal {
  std::string text;
};

// Only a valid logotype record with 1 ... 1021 bytes will do.
std::optional<ActivationRefusal> CheckLogotype(const MemoryImage& prom, uint8_t freeCellValue);

// Only a valid record with a text will do. The terminator's place (byte 83) is
// forced to 0 first, as the module leaves it undefined.
std::optional<ActivationRefusal> CheckTaxCode(MemoryImage& prom, uint8_t freeCellValue);

struct HeaderCheck {
  std::optional<ActivationRefusal> refusal;
  // The header of a valid record: its escape-notation text in the PC's code
  // page (code page 1250), lines ended by CR LF.
  std::optional<std::string> text;
};
// Only a valid record with at least three characters will do.
HeaderCheck CheckFiscalHeader(const MemoryImage& prom, uint8_t freeCellValue, bool autoRecode);

// The second line of a refusal whose record is written but unusable.
inline constexpr const char* kUnusableRecordText = "Záznam vo fiskálnej pamäti nie je platný.";
