/*
 * Turns the memory images into the receipt page's labels: VAT rate labels from the record the
 * fiscal-memory scan reports in force, and currency labels and payment names read as
 * zero-terminated texts from the configuration image.
 */
#include "reports/receipt_labels.h"

#include <cstdio>

#include "model/eeprom_fields.h"
#include "model/eeprom_map.h"
#include "model/prom_layout.h"

namespace receipt {

std::optional<std::array<std::string, 5>> VatLabelsInForce(const MemoryImage& prom,
                                                           uint8_t freeCellValue) {
  const prom::VatRecordScan scan = prom::FindCurrentVatRecord(prom, freeCellValue);
  if (scan.kind != prom::VatRecordScan::Kind::InForce) return std::nullopt;
  std::array<std::string, 5> labels;
  for (int i = 0; i < 5; ++i) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%3d%%", scan.rates[i]);
    labels[i] = buf;
  }
  return labels;
}

PaymentLabels ReadPaymentLabels(const MemoryImage& eeprom) {
  PaymentLabels out;
  for (int j = 1; j <= 16; ++j) {
    // The field tables are keyed 1 to 16, and the result arrays are indexed 0 to 15.
    out.currencies[j - 1] = eeprom::ReadZText(eeprom, eeprom::kEdit_e_currencyN.at(j));
    out.names[j - 1] = eeprom::ReadZText(eeprom, eeprom::kEdit_e_pay.at(j));
  }
  return out;
}

}  // namespace receipt
