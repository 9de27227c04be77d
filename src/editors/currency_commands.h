#pragma once
// The "Mena" page: the dual-currency text in the image and the two currency
// commands. Plain C++, pure functions.
#include <cstddef>
#include <string>
#include <string_view>

class MemoryImage;

namespace currency {

// The currency lists; code k (1 ... 6) is entry k of the list.
inline constexpr const char* kCurrencyCodes[] = {"EUR", "SKK", "CZK", "USD", "PLN", "HUF"};
constexpr int kCurrencyCount = 6;

constexpr size_t kRateLength = 9;  // four digits, a point, four digits

inline const std::string kReadCurrencyCommand = "\x1B!M";

// Forces the terminators the page relies on (0x7C28, 0x7C30, 0x7CCD) and
// returns the dual text's bytes up to the first 0.
std::string DecodeDualText(MemoryImage& image);
// The text (at most 31 bytes) at 0x7C09 followed by one 0 byte.
void EncodeDualText(std::string_view text, MemoryImage& image);

struct CurrencyReply {
  int active = 0;  // 1 ... 6; 0 when the reply holds no valid code
  int dual = 0;
  // The two code characters as they came (0 when the reply is too short): an
  // unlisted code goes back to the module as it was read.
  char activeRaw = 0, dualRaw = 0;
  bool complete() const { return activeRaw != 0 || dualRaw != 0; }
  std::string rate;  // as the rate field takes it
};

// Character 1: active code, character 2: dual code, then the rate up to CR.
CurrencyReply DecodeCurrencyReply(std::string_view reply);

// The rate text for the field "9999.9999". A rate of d{1,4}[.d{0,4}] is
// widened with zeros to four integer and four decimal digits, so "030.1260"
// reads 0030.1260; anything else is passed on as it came.
std::string RateForField(std::string_view rate);

// The nine rate characters sent: the field's characters, every position that
// holds no digit counted as "0".
std::string RateCharacters(std::string_view fieldText);

// ESC + M, active code, dual code (list position + 1; 0 when none), the nine
// rate characters, CR.
std::string WriteCurrencyCommand(int activeCode, int dualCode, std::string_view fieldText);
// The same with the two code characters given as they go out.
std::string WriteCurrencyCommandCodes(char activeCode, char dualCode, std::string_view fieldText);

}  // namespace currency
