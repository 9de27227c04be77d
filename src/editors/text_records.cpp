/*
 * Converts Texty records between the memory image and editor text according to each record's
 * encoding. Z records hold plain bytes up to a 0; ZX and EX records are packed and unpacked
 * through the zero- or ETX-terminated routines. The file also measures stored lengths and words
 * refusals for texts that do not fit. It terminates records and reads and writes the underline
 * symbol and length.
 */
#include "editors/text_records.h"

#include <algorithm>
#include <cstdio>

#include "editors/record_fit.h"
#include "model/eeprom_fields.h"
#include "model/text_packing.h"
#include "transfer/transfer_texts.h"

namespace texty {

std::string DecodeTextField(const MemoryImage& image, const eeprom::Field& field) {
  switch (field.enc) {
    case eeprom::Enc::Z: return eeprom::ReadZText(image, field);
    case eeprom::Enc::ZX: return ZeroRecordToText(eeprom::FieldBytes(image, field));
    case eeprom::Enc::EX: return EtxRecordToText(eeprom::FieldBytes(image, field));
    // Any other encoding decodes to an empty text.
    default: return std::string();
  }
}

size_t StoredLength(const MemoryImage& image, const eeprom::Field& field) {
  const auto record = eeprom::FieldBytes(image, field);
  // Counts bytes before the first terminator (ETX for EX records, 0 otherwise); a record without
  // one gives its full width.
  const uint8_t terminator = field.enc == eeprom::Enc::EX ? kEtx : 0;
  return static_cast<size_t>(std::find(record.begin(), record.end(), terminator) - record.begin());
}

bool EncodeTextField(MemoryImage& image, const eeprom::Field& field, std::string_view text) {
  switch (field.enc) {
    // A Z text must leave room for its 0: 31 bytes fit a 32-byte record, while 32 are refused
    // before anything is written.
    case eeprom::Enc::Z: return text.size() < field.width && eeprom::WriteZText(image, field, text);
    case eeprom::Enc::ZX: {
      const auto record = eeprom::FieldBytes(image, field);
      // An empty record span fails instead of packing into nothing.
      return !record.empty() && TextToZeroRecord(text, record);
    }
    case eeprom::Enc::EX: {
      const auto record = eeprom::FieldBytes(image, field);
      return !record.empty() && TextToEtxRecord(text, record);
    }
    default: return false;
  }
}

std::string EncodeRefusal(const eeprom::Field& field, std::string_view text) {
  const size_t limit = field.width > 0 ? field.width - 1 : 0;
  if (field.enc == eeprom::Enc::Z)  // no escapes: each character is a byte
    return text.size() > limit ? TextTooLongText(text.size(), limit) : std::string(kBadCommandText);
  // When PackRefusal finds no problem the bad-command text is returned, so some refusal text
  // always comes back.
  return PackRefusal(text, field.width).value_or(kBadCommandText);
}

void TerminateRecords(MemoryImage& image, std::span<const eeprom::Field> records) {
  for (const eeprom::Field& f : records)
    if (f.width > 0) eeprom::ClearByte(image, f.end() - 1);
}

std::string DecodeUnderlineSymbol(const MemoryImage& image) {
  return eeprom::ReadChar(image, eeprom::kEdit_e_symbol_peta).value_or(std::string());
}

void EncodeUnderlineSymbol(MemoryImage& image, std::string_view symbol) {
  eeprom::WriteChar(image, eeprom::kEdit_e_symbol_peta,
                    symbol.size() == 1 ? symbol : std::string_view());
}

std::string FormatUnderlineLength(const MemoryImage& image) {
  const int value = eeprom::ReadU8(image, eeprom::kEdit_e_long_underline_peta).value_or(0);
  char text[8];
  // "%3d" pads to three places: 7 becomes "  7", and an unreadable byte shows as "  0".
  std::snprintf(text, sizeof text, "%3d", value);
  return text;
}

std::optional<uint8_t> ParseUnderlineLength(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  if (text.empty() || text.size() > 3) return std::nullopt;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  // Three digits can reach 999, so 256 to 999 are refused to fit one byte.
  if (value > 255) return std::nullopt;
  return static_cast<uint8_t>(value);
}

}  // namespace texty
