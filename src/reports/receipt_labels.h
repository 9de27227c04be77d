#pragma once
// What the "Doklad" page shows from the module: the VAT rates in force as
// its five level labels, and the currency label and name of each payment.
// Plain C++ over the memory images.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

class MemoryImage;

namespace receipt {

// The rates of the VAT record in force, each as "%3d" followed by "%"
// (" 20%"); nullopt when no record is in force (the labels keep their text).
std::optional<std::array<std::string, 5>> VatLabelsInForce(const MemoryImage& prom,
                                                           uint8_t freeCellValue);

// Currency labels and payment names 1 ... 16, each up to its first 0 byte
// within its record, bytes as stored.
struct PaymentLabels {
  std::array<std::string, 16> currencies;
  std::array<std::string, 16> names;
};
PaymentLabels ReadPaymentLabels(const MemoryImage& eeprom);

}  // namespace receipt
