#pragma once
// The "Displej" page's fields: four control sequences in the escape notation
// (ETX records, no code-page conversion) and the readiness flag. Plain C++.
#include <array>
#include <cstddef>
#include <optional>
#include <string>

#include "model/eeprom_map.h"

class MemoryImage;

namespace display {

constexpr int kTextCount = 4;  // "Inicializácia", "Identifikácia", "Skok na prvý riadok", "Nadpis MEZISÚČTU"
constexpr int kTypedLimit = 50;  // characters a field takes; escapes need several per byte

struct DisplayTexts {
  std::array<std::string, kTextCount> texts;  // escape notation, single bytes
  // Texts the user left alone: their records keep the bytes they hold (put
  // back by the page), whatever their text would pack to now.
  std::array<bool, kTextCount> unchanged{};
  std::optional<bool> readyCheck;  // "Kontrola pripravenosti"; nullopt: neither 0 nor 1 stored
};

DisplayTexts DecodeDisplay(const MemoryImage& image);

// Packs the four texts in order, then the flag. Returns the index of the first
// text with a malformed escape or too long for its record (the records before
// it are already packed, the flag untouched), or nullopt when everything was
// stored.
std::optional<int> EncodeDisplay(const DisplayTexts& values, MemoryImage& image);

// The record of text i (i in 0 ... kTextCount - 1).
const eeprom::Field& TextField(int i);

}  // namespace display
