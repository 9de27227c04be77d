/*
 * Decodes and encodes the currency page's data: the dual text in the image, the reply to the read
 * command and the write command. The first two characters of a reply become codes 1 to
 * kCurrencyCount, or 0 for anything else, while the raw characters are kept. The rest of the
 * reply, up to CR, becomes the rate field's text. On the way out, the rate field becomes nine
 * characters with zeros for non-digits, and the command is built either from integer codes or from
 * the raw characters.
 */
#include "editors/currency_commands.h"

#include <algorithm>
#include <cctype>

#include "model/eeprom_fields.h"
#include "model/eeprom_map.h"
#include "model/memory_image.h"

namespace currency {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

int codeOf(char c) {
  if (!isDigit(c)) return 0;
  const int code = c - '0';
  // Only '1' to '6' give their own code; '0', '7' to '9' and non-digits all give 0.
  return code >= 1 && code <= kCurrencyCount ? code : 0;
}

bool allDigits(std::string_view s) { return std::all_of(s.begin(), s.end(), isDigit); }

}  // namespace

std::string DecodeDualText(MemoryImage& image) {
  const eeprom::Field& f = eeprom::kEdit_e_dual_text;
  // Zeros are written at these three bytes before reading, so the read ends within the field even
  // when the image held no 0 there.
  eeprom::ClearByte(image, f.end() - 1);
  eeprom::ClearByte(image, eeprom::kMenaClearedByte1);
  eeprom::ClearByte(image, eeprom::kMenaClearedByte2);
  return eeprom::ReadZText(image, f);
}

void EncodeDualText(std::string_view text, MemoryImage& image) {
  eeprom::WriteZText(image, eeprom::kEdit_e_dual_text, text);
}

CurrencyReply DecodeCurrencyReply(std::string_view reply) {
  CurrencyReply r;
  // The assignment inside the call keeps the raw character even when codeOf rejects it.
  if (!reply.empty()) r.active = codeOf(r.activeRaw = reply[0]);
  if (reply.size() > 1) r.dual = codeOf(r.dualRaw = reply[1]);
  if (reply.size() > 2) {
    std::string_view rate = reply.substr(2);
    // Without a CR, find returns npos and substr(0, npos) keeps the whole rest.
    rate = rate.substr(0, rate.find('\r'));
    r.rate = RateForField(rate);
  }
  return r;
}

std::string RateForField(std::string_view rate) {
  const size_t point = rate.find('.');
  const std::string_view whole = rate.substr(0, point);
  const std::string_view fraction = point == std::string_view::npos ? "" : rate.substr(point + 1);
  // Example: "30.126" splits into "30" and "126" and comes out as "0030.1260"; "12345.1" fails the
  // size check and comes back unchanged.
  if (whole.empty() || whole.size() > 4 || fraction.size() > 4 || !allDigits(whole) ||
      !allDigits(fraction))
    return std::string(rate);
  std::string out(4 - whole.size(), '0');
  out.append(whole);
  out.push_back('.');
  out.append(fraction);
  out.append(4 - fraction.size(), '0');
  return out;
}

std::string RateCharacters(std::string_view fieldText) {
  std::string out = "0000.0000";
  for (size_t i = 0; i < out.size() && i < fieldText.size(); ++i)
    if (i != 4 && isDigit(fieldText[i])) out[i] = fieldText[i];
  return out;
}

std::string WriteCurrencyCommand(int activeCode, int dualCode, std::string_view fieldText) {
  std::string cmd = "\x1B+M";
  // A negative code is sent as 0.
  cmd += std::to_string(std::max(activeCode, 0));
  cmd += std::to_string(std::max(dualCode, 0));
  cmd += RateCharacters(fieldText);
  cmd.push_back('\r');
  return cmd;
}

std::string WriteCurrencyCommandCodes(char activeCode, char dualCode, std::string_view fieldText) {
  std::string cmd = "\x1B+M";
  cmd.push_back(activeCode);
  cmd.push_back(dualCode);
  cmd += RateCharacters(fieldText);
  cmd.push_back('\r');
  return cmd;
}

}  // namespace currency
