/*
 * Builds the bytes activation writes into block 0 as packed BCD. The date record is filled only
 * while its marker reads free; the activation byte is set on every call.
 */
#include "fiscal/activation_record.h"

#include "model/memory_image.h"
#include "model/prom_layout.h"

namespace {

uint8_t Bcd(int value) {
  // Adding 100 before the second modulo keeps negatives in range: -1 gives 99. Tens then go in the
  // high nibble, so 26 becomes 0x26.
  const int v = ((value % 100) + 100) % 100;
  return static_cast<uint8_t>(((v / 10) << 4) | (v % 10));
}

}  // namespace

bool IsActivationPassword(const std::string& typed) { return typed == kActivationPassword; }

std::array<uint8_t, 6> ActivationStamp(const LocalMinute& t) {
  return {Bcd(t.year / 100), Bcd(t.year), Bcd(t.month), Bcd(t.day), Bcd(t.hour), Bcd(t.minute)};
}

void FillActivation(MemoryImage& prom, uint8_t freeCellValue, const LocalMinute& when) {
  // An image too short to reach the activation byte is left untouched.
  if (prom.size() <= prom::kActivationFlag) return;
  if (prom::ClassifyMarker(prom[prom::kP_datum_aktivacie], freeCellValue) == prom::MarkerState::Free) {
    const auto stamp = ActivationStamp(when);
    for (size_t i = 0; i < stamp.size(); ++i) prom[prom::kActivationDateTime + i] = stamp[i];
    prom[prom::kP_datum_aktivacie] = prom::MarkerValid;
  }
  prom[prom::kActivationFlag] = prom::kActivatedValue;
}
