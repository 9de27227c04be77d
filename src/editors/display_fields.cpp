/*
 * Moves the four display texts and the readiness flag between the image and DisplayTexts, with
 * kFields mapping each index to its record. Decoding unpacks each ETX record into escape notation.
 * Encoding packs the texts in index order, skips those marked unchanged, and writes the flag only
 * once every text has been packed.
 */
#include "editors/display_fields.h"

#include "model/eeprom_fields.h"
#include "model/eeprom_map.h"
#include "model/memory_image.h"
#include "model/text_packing.h"

namespace display {
namespace {

constexpr std::array<eeprom::Field, kTextCount> kFields = {
    eeprom::kEdit_e_dsp_init, eeprom::kEdit_e_dsp_info, eeprom::kEdit_e_dsp_1line,
    eeprom::kEdit_e_dsp_2line};

}  // namespace

DisplayTexts DecodeDisplay(const MemoryImage& image) {
  DisplayTexts d;
  for (int i = 0; i < kTextCount; ++i)
    d.texts[i] = EtxRecordToText(eeprom::FieldBytes(image, kFields[i]));
  d.readyCheck = eeprom::ReadFlag(image, eeprom::kCB_e_dsp_ctrl);
  return d;
}

std::optional<int> EncodeDisplay(const DisplayTexts& values, MemoryImage& image) {
  for (int i = 0; i < kTextCount; ++i) {
    if (values.unchanged[i]) continue;
    if (!TextToEtxRecordCounted(values.texts[i], eeprom::FieldBytes(image, kFields[i]), nullptr)) return i;
  }
  // An unset readyCheck is stored as false.
  eeprom::WriteFlag(image, eeprom::kCB_e_dsp_ctrl, values.readyCheck.value_or(false));
  return std::nullopt;
}

// at() throws std::out_of_range for an index outside 0 to 3.
const eeprom::Field& TextField(int i) { return kFields.at(static_cast<size_t>(i)); }

}  // namespace display
