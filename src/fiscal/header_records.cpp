/*
 * Moves the header page's fields between text and the bytes of the fiscal-memory and configuration
 * images. The fiscal-header functions check the image size themselves, while the supplemental ones
 * go through the eeprom field accessors. RecordCopy keeps a fixed byte span as one read brought it
 * and writes it back unchanged when the field was not edited. The three factory functions at the
 * end give each record's span.
 */
#include "fiscal/header_records.h"

#include <algorithm>
#include <cstdio>

#include "editors/text_records.h"
#include "model/eeprom_fields.h"
#include "model/eeprom_map.h"
#include "model/prom_layout.h"
#include "model/text_packing.h"

namespace header {

namespace {

// Does no size check, so callers must make sure the image covers the record first, as
// PackFiscalHeader does.
std::span<uint8_t> HeadRecord(MemoryImage& prom) {
  return {prom.data() + prom::kHeadText, prom::kHeadTextSize};
}

}  // namespace

std::optional<std::string> FiscalHeaderCounter(const MemoryImage& prom, uint8_t freeCellValue) {
  // A marker beyond the image gives nullopt, the same as an unrecognised marker, so the page keeps
  // the counter it shows.
  if (prom.size() <= prom::kP_head) return std::nullopt;
  switch (prom::ClassifyMarker(prom[prom::kP_head], freeCellValue)) {
    case prom::MarkerState::Valid: return "1/1";
    case prom::MarkerState::Free: return "0/1";
    case prom::MarkerState::Other: break;
  }
  return std::nullopt;
}

std::string FiscalHeaderText(const MemoryImage& prom) {
  // An image too small for the record gives an empty text rather than a failure.
  if (prom.size() < size_t{prom::kHeadText} + prom::kHeadTextSize) return {};
  return EtxRecordToText({prom.data() + prom::kHeadText, prom::kHeadTextSize});
}

bool PackFiscalHeader(MemoryImage& prom, std::string_view text) {
  if (prom.size() < size_t{prom::kHeadText} + prom::kHeadTextSize) return false;
  return TextToEtxRecord(text, HeadRecord(prom));
}

SupplementalHeader DecodeSupplementalHeader(const MemoryImage& eeprom) {
  SupplementalHeader h;
  h.text = EtxRecordToText(eeprom::FieldBytes(eeprom, eeprom::kEdit_e_head));
  h.printerInit = EtxRecordToText(eeprom::FieldBytes(eeprom, eeprom::kEdit_e_prn_init));
  h.symbol = eeprom::ReadChar(eeprom, eeprom::kEdit_e_symbol_head).value_or(std::string());
  // A byte that cannot be read decodes as 0, giving "  0". For example, 40 gives " 40", and 255
  // still fits the 8-byte buffer with its terminator.
  const int length = eeprom::ReadU8(eeprom, eeprom::kEdit_e_long_underline_head).value_or(0);
  char text[8];
  std::snprintf(text, sizeof text, "%3d", length);
  h.underline = text;
  h.printLogo = eeprom::ReadFlag(eeprom, eeprom::kCheck_e_gr_head);
  return h;
}

bool PackSupplementalText(MemoryImage& eeprom, std::string_view text) {
  return TextToEtxRecord(text, eeprom::FieldBytes(eeprom, eeprom::kEdit_e_head));
}

// Only a one-byte string is stored: "-" is kept, while "" or "ab" store the empty value.
void StoreUnderlineSymbol(MemoryImage& eeprom, std::string_view symbol) {
  eeprom::WriteChar(eeprom, eeprom::kEdit_e_symbol_head,
                    symbol.size() == 1 ? symbol : std::string_view());
}

bool StoreUnderlineLength(MemoryImage& eeprom, std::string_view text) {
  const std::optional<uint8_t> length = texty::ParseUnderlineLength(text);
  // The write happens only after a successful parse, and the result is false if either the parse
  // or the write fails.
  return length && eeprom::WriteU8(eeprom, eeprom::kEdit_e_long_underline_head, *length);
}

bool PackPrinterInit(MemoryImage& eeprom, std::string_view text) {
  // The packing sets count to the bytes it stored. The length field is written only after the data
  // packed, so a malformed escape leaves both unchanged.
  uint16_t count = 0;
  if (!TextToEtxRecordCounted(text, eeprom::FieldBytes(eeprom, eeprom::kEdit_e_prn_init), &count))
    return false;
  return eeprom::WriteL16(eeprom, eeprom::kPrnInitLength, count);
}

void RecordCopy::take(const MemoryImage& image) {
  // Clearing first means an image too small leaves nothing taken, and restore then reports false
  // so the caller encodes instead.
  bytes_.clear();
  if (address_ + size_ > image.size()) return;
  bytes_.assign(image.data() + address_, image.data() + address_ + size_);
}

bool RecordCopy::restore(MemoryImage& image) const {
  // Bounds are checked against the bytes actually taken, not size_.
  if (bytes_.empty() || address_ + bytes_.size() > image.size()) return false;
  std::copy(bytes_.begin(), bytes_.end(), image.data() + address_);
  return true;
}

RecordCopy FiscalHeaderCopy() { return RecordCopy(prom::kHeadText, prom::kHeadTextSize); }
RecordCopy SupplementalTextCopy() {
  return RecordCopy(eeprom::kEdit_e_head.address, eeprom::kEdit_e_head.width);
}
// The span runs from the length field to the end of the data field, so restore puts back the
// length and data together.
RecordCopy PrinterInitCopy() {
  return RecordCopy(eeprom::kPrnInitLength.address,
                    eeprom::kEdit_e_prn_init.end() - eeprom::kPrnInitLength.address);
}

}  // namespace header
