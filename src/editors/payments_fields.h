#pragma once
// The "Platidla" page's fields in the configuration image. Plain C++.
// Texts here are the bytes as stored (the module's code page); the page
// applies the code-page conversion around these functions.
#include <array>
#include <optional>
#include <string>

class MemoryImage;

namespace payments {

constexpr int kSlots = 16;

inline const std::string kPaymentsChangedCommand = "\x1BlPlatidla\r";

struct PaymentTexts {
  std::array<std::string, kSlots> names;       // Edit_e_pay1 ... 16
  std::array<std::string, kSlots> currencies;  // Edit_e_currency1 ... 16
  std::string mena;                            // the hidden Edit_e_currency
  std::optional<bool> showPay;  // "Doplň hotovosť"; nullopt: neither 0 nor 1 stored
};

// Forces the last byte of every record to 0, then reads each text up to its
// first 0 byte.
PaymentTexts DecodePayments(MemoryImage& image);

// Names, the flag, currency labels, then the hidden currency: each text (cut
// to its record's width - 1) followed by one 0 byte. An unset flag stores 0.
void EncodePayments(const PaymentTexts& texts, MemoryImage& image);

}  // namespace payments
