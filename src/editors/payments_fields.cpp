/*
 * Moves the Platidla page's texts between the memory image and PaymentTexts. Decoding reads
 * sixteen names, sixteen currency labels, the hidden currency and the flag. Encoding writes names,
 * flag, currency labels, then the hidden currency.
 */
#include "editors/payments_fields.h"

#include "model/eeprom_fields.h"
#include "model/eeprom_map.h"
#include "model/memory_image.h"

namespace payments {
namespace {

// Zeroes the record's last byte in the image itself before reading, so even decoding changes the
// image and every text stops inside its record when no 0 was stored.
std::string readZ(MemoryImage& image, const eeprom::Field& f) {
  eeprom::ClearByte(image, f.end() - 1);
  return eeprom::ReadZText(image, f);
}

}  // namespace

PaymentTexts DecodePayments(MemoryImage& image) {
  PaymentTexts t;
  for (int n = 1; n <= kSlots; ++n) {
    t.names[n - 1] = readZ(image, eeprom::kEdit_e_pay.at(n));
    t.currencies[n - 1] = readZ(image, eeprom::kEdit_e_currencyN.at(n));
  }
  t.mena = readZ(image, eeprom::kEdit_e_currency);
  t.showPay = eeprom::ReadFlag(image, eeprom::kCheck_e_showpay);
  return t;
}

void EncodePayments(const PaymentTexts& texts, MemoryImage& image) {
  for (int n = 1; n <= kSlots; ++n) eeprom::WriteZText(image, eeprom::kEdit_e_pay.at(n), texts.names[n - 1]);
  eeprom::WriteFlag(image, eeprom::kCheck_e_showpay, texts.showPay.value_or(false));
  for (int n = 1; n <= kSlots; ++n)
    eeprom::WriteZText(image, eeprom::kEdit_e_currencyN.at(n), texts.currencies[n - 1]);
  eeprom::WriteZText(image, eeprom::kEdit_e_currency, texts.mena);
}

}  // namespace payments
