#include "fiscal/activation_checks.h"

#include <span>

#include "model/code_page.h"
#include "model/memory_image.h"
#include "model/prom_layout.h"
#include "model/text_packing.h"

namespace {

prom::MarkerState MarkerAt(const MemoryImage& image, size_t address, uint8_t freeCellValue) {
  // An image too small for the record holds nothing of it.
  if (address >= image.size()) return prom::MarkerState::Other;
  return prom::ClassifyMarker(image[address], freeCellValue);
}

}  // namespace

bool LogotypeMissing(const MemoryImage& prom, uint8_t freeCellValue) {
  return MarkerAt(prom, prom::kP_logotyp, freeCellValue) == prom::MarkerState::Free;
}

bool TaxCodeMissing(MemoryImage& prom, uint8_t freeCellValue) {
  const prom::TextRecord& r = prom::kP_dkp;
  switch (MarkerAt(prom, r.marker, freeCellValue)) {
    case prom::MarkerState::Valid:
      if (r.terminator() >= prom.size()) return true;
      prom[r.terminator()] = 0;
      return prom[r.text] == 0;
    case prom::MarkerState::Free:
      return true;
    case prom::MarkerState::Other:
      return false;
  }
  return false;
}

HeaderCheck CheckFiscalHeader(const MemoryImage& prom, uint8_t freeCellValue, bool autoRecode) {
  HeaderCheck result;
  switch (MarkerAt(prom, prom::kP_head, freeCellValue)) {
    case prom::MarkerState::Valid: {
      if (prom::kHeadText + prom::kHeadTextSize > prom.size()) {
        result.missing = true;
        break;
      }
      const std::span<const uint8_t> record(prom.data() + prom::kHeadText, prom::kHeadTextSize);
      // A character code page 1250 lacks shows as its escape instead of ending the header.
      std::string text = FromDeviceCodePageEscaped(EtxRecordToText(record), autoRecode);
      // Single-byte text: one byte is one character.
      result.missing = text.size() < kMinHeaderCharacters;
      if (!result.missing) result.text = std::move(text);
      break;
    }
    case prom::MarkerState::Free:
      result.missing = true;
      break;
    case prom::MarkerState::Other:
      break;
  }
  return result;
}
