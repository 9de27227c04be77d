#pragma once
// Module image against an image file, field by field over the field map:
// every field whose bytes differ, with both values as the pages show them
// (texts decoded, numbers as numbers, choices by their captions). The bytes
// the map leaves uninterpreted are compared as well, as raw runs, so that a
// restore never writes a difference nobody was shown. Plain C++.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "model/eeprom_map.h"
#include "model/memory_image.h"

struct CompareField {
  // Where the window shows it, page first ("Hlavička / Doplňujúca hlavička",
  // "Texty / Platidla / 2. Platidlo"; "Neinterpretované bajty 0x01C0" for the
  // bytes nothing shows). Unique, and what --only names.
  std::string name;
  std::string caption;  // what the page calls it
  eeprom::Field field;
};

// Every field of the map with the arrays spelled out, and the uninterpreted
// runs between them, in address order, covering [0, eeprom::kTransferLimit):
// the bytes past it never come from the module.
const std::vector<CompareField>& CompareFields();

struct FieldDifference {
  std::string name;
  std::string caption;
  uint16_t address = 0;
  uint16_t width = 0;
  std::string moduleValue;  // UTF-8, one line
  std::string fileValue;
};

// Both images must hold kEepromImageSize bytes (a smaller one compares only
// the fields it holds whole). autoRecode: texts the pages convert from code
// page 852 are converted here too.
std::vector<FieldDifference> CompareImages(const MemoryImage& module, const MemoryImage& file,
                                           bool autoRecode);

// One line per difference: "0x19E0  Texty / Platidla / 2. Platidlo: modul "…", súbor "…"".
// An empty list gives the one line "Žiadne rozdiely.".
std::string DifferencesText(const std::vector<FieldDifference>& differences);
// A JSON array of objects {name, caption, address, module, file}.
std::string DifferencesJson(const std::vector<FieldDifference>& differences);

// A JSON string literal for UTF-8 text (quotes, backslashes and control bytes escaped).
std::string JsonString(const std::string& text);
