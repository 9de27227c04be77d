/*
 * Formats and parses the VAT rate fields, counts the free rate records in the fiscal-memory image,
 * and builds the question and the two escape commands that the VAT page sends.
 */
#include "editors/vat_commands.h"

#include <cstdio>

#include "model/memory_image.h"
#include "model/prom_layout.h"

namespace vat {

std::string FormatRate(int rate) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%3d", rate);
  return std::string(buf) + "%";
}

std::optional<int> ParseRateField(std::string_view text) {
  // Only the three digit positions count, so the mask's "%" is ignored: "020%" gives "020", which
  // reads as 20.
  std::string_view s = text.substr(0, 3);
  auto blank = [](char c) { return c == ' ' || c == '_' || c == '\t'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  if (s.empty()) return std::nullopt;
  int value = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return std::nullopt;
    // At most three digits, so the value stays within 0 ... 999; the caller checks it against
    // kMaxRate.
    value = value * 10 + (c - '0');
  }
  return value;
}

int FreeVatRecords(const MemoryImage& prom, uint8_t freeCellValue) {
  int n = 0;
  for (int k = 0; k < prom::kVatRecordCount; ++k) {
    const size_t at = prom::kP_dph + size_t{prom::kVatRecordSize} * k;
    // Records beyond the image's size are not counted; a free-cell value equal to MarkerValid
    // makes the count 0.
    if (at < prom.size() && prom[at] == freeCellValue && freeCellValue != prom::MarkerValid) ++n;
  }
  return n;
}

std::string VatRatesQuestion(int recordsLeft) {
  return "Táto zmena sa môže vykonať až po Dennej uzávierke. Zmena se prejaví až po odpojení napätia.\n"
         "Zostáva " + std::to_string(recordsLeft) + " z " + std::to_string(prom::kVatRecordCount) +
         " záznamov.\nPokracovat?#";
}

std::string SetVatRatesCommand(const std::array<int, kRateCount>& rates) {
  std::string cmd = "\x1B+d";
  for (int r : rates) {
    cmd += std::to_string(r);
    cmd.push_back('\r');
  }
  // The five rates are followed by a closing "0" CR: {20,10,0,0,0} gives ESC "+d20" CR "10" CR "0"
  // CR "0" CR "0" CR "0" CR.
  cmd += "0\r";
  return cmd;
}

std::string SetRoundingLevelCommand(std::optional<int> level) {
  std::string cmd = "\x1B+D";
  // No level, or one outside 1 ... 5, sends ESC "+D" and CR with no digit.
  if (level && *level >= 1 && *level <= 5) cmd += std::to_string(*level);
  cmd.push_back('\r');
  return cmd;
}

}  // namespace vat
