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

namespace {

// Free or with no content: the plain request; any other marker: the record is unusable.
ActivationRefusal Refuse(const char* text, prom::MarkerState state) {
  if (state == prom::MarkerState::Other) return {std::string(text) + "\n" + kUnusableRecordText};
  return {text};
}

}  // namespace

std::optional<ActivationRefusal> CheckLogotype(const MemoryImage& prom, uint8_t freeCellValue) {
  const prom::MarkerState state = MarkerAt(prom, prom::kP_logotyp, freeCellValue);
  if (state != prom::MarkerState::Valid) return Refuse(kNoLogotypeText, state);
  if (size_t{prom::kLogotypeLength} + 2 > prom.size()) return Refuse(kNoLogotypeText, state);
  const uint16_t n = prom::ReadBe16({prom.data() + prom::kLogotypeLength, 2});
  if (n == 0 || n > prom::kLogotypeCapacity) return Refuse(kNoLogotypeText, prom::MarkerState::Other);
  return std::nullopt;
}

std::optional<ActivationRefusal> CheckTaxCode(MemoryImage& prom, uint8_t freeCellValue) {
  const prom::TextRecord& r = prom::kP_dkp;
  const prom::MarkerState state = MarkerAt(prom, r.marker, freeCellValue);
  if (state != prom::MarkerState::Valid || r.terminator() >= prom.size()) return Refuse(kNoTaxCodeText, state);
  prom[r.terminator()] = 0;
  if (prom[r.text] == 0) return Refuse(kNoTaxCodeText, state);
  return std::nullopt;
}

HeaderCheck CheckFiscalHeader(const MemoryImage& prom, uint8_t freeCellValue, bool autoRecode) {
  HeaderCheck result;
  const prom::MarkerState state = MarkerAt(prom, prom::kP_head, freeCellValue);
  if (state != prom::MarkerState::Valid || prom::kHeadText + prom::kHeadTextSize > prom.size()) {
    result.refusal = Refuse(kNoHeaderText, state);
    return result;
  }
  const std::span<const uint8_t> record(prom.data() + prom::kHeadText, prom::kHeadTextSize);
  // A character code page 1250 lacks shows as its escape instead of ending the header.
  std::string text = FromDeviceCodePageEscaped(EtxRecordToText(record), autoRecode);
  // Single-byte text: one byte is one character.
  if (text.size() < kMinHeaderCharacters) {
    result.refusal = Refuse(kNoHeaderText, state);
    return result;
  }
  result.text = std::move(text);
  return result;
}
