#pragma once
// The records of the "Hlavička" page as bytes: the fiscal header p_head in the
// fiscal memory, the supplemental header with its underline, the printer
// initialisation and the log line the module keeps of a header change.
// Texts here are in the module's bytes (escape notation, code page already
// converted by the page). Plain C++.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/memory_image.h"

namespace header {

// ESC l "Hlavicka" CR: tells the module the header changed; it answers nothing.
inline constexpr std::string_view kHeaderChangedCommand{"\x1Bl" "Hlavicka\r"};

// ---- Fiscal header (PromImage) -------------------------------------------------------------

// The slot counter: "1/1" valid, "0/1" free, nullopt for any other marker (the page keeps
// what it shows).
std::optional<std::string> FiscalHeaderCounter(const MemoryImage& prom, uint8_t freeCellValue);
// The text of the record at 513 (escape notation, up to its ETX).
std::string FiscalHeaderText(const MemoryImage& prom);
// Packs the text into 513 ... 2047; false (record untouched) on a malformed escape.
bool PackFiscalHeader(MemoryImage& prom, std::string_view text);

// ---- Supplemental header (EepromImage) -----------------------------------------------------

struct SupplementalHeader {
  std::string text;             // 9731, escape notation (module bytes)
  std::string printerInit;      // 31953, escape notation (never converted)
  std::string symbol;           // 9712: empty for 0, else the one byte
  std::string underline;        // 9715 as "%3d"
  std::optional<bool> printLogo;  // 13315: nullopt for any value but 0 and 1
};
SupplementalHeader DecodeSupplementalHeader(const MemoryImage& eeprom);

bool PackSupplementalText(MemoryImage& eeprom, std::string_view text);
// Stores the symbol when it is exactly one byte, else 0.
void StoreUnderlineSymbol(MemoryImage& eeprom, std::string_view symbol);
// A number 0 ... 255, blanks around it allowed; false (nothing stored) otherwise.
bool StoreUnderlineLength(MemoryImage& eeprom, std::string_view text);
// Packs the printer initialisation and sets its length (stored bytes, most significant
// byte first); false (nothing changed) on a malformed escape.
bool PackPrinterInit(MemoryImage& eeprom, std::string_view text);

// ---- Records kept as read --------------------------------------------------------------------

// The bytes of a record as the last read brought them, to be put back byte for byte when
// the user did not touch the field: re-encoding a shown text is not always the identity
// (line ends, a printer-init length that disagrees with its ETX...).
class RecordCopy {
 public:
  RecordCopy(size_t address, size_t size) : address_(address), size_(size) {}
  void take(const MemoryImage& image);
  // False when nothing was taken (or the image is too small): the caller encodes instead.
  bool restore(MemoryImage& image) const;
  bool taken() const { return !bytes_.empty(); }
  void forget() { bytes_.clear(); }

 private:
  size_t address_, size_;
  std::vector<uint8_t> bytes_;
};

// 513 ... 2047, 9731 ... 10754, 31951 ... 31999 (length and data).
RecordCopy FiscalHeaderCopy();
RecordCopy SupplementalTextCopy();
RecordCopy PrinterInitCopy();

}  // namespace header
