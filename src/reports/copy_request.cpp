/*
 * Turns the page's control values into the escape sequence for one copy request, or names the
 * field text that blocks it. Doklad and Denna requests carry the calendar date as yyyymmdd plus
 * the typed numbers. Interval requests carry two bounds converted by IntervalBound, each ended by
 * CR.
 */
#include "reports/copy_request.h"

#include <cstdio>

namespace {

constexpr char kEsc = 0x1B;
constexpr char kCr = 0x0D;

std::string digitsOf(std::string_view text) {
  std::string out;
  for (char c : text)
    if (c >= '0' && c <= '9') out.push_back(c);
  return out;
}

// Field texts go to the module as they stand, so they must be printable ASCII:
// a control byte would end the argument early.
bool plainText(std::string_view text) {
  for (char c : text) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || b >= 0x7F) return false;
  }
  return true;
}

CopyRequest refuse(CopyRequest::Problem problem, std::string_view text) {
  CopyRequest r;
  r.problem = problem;
  r.invalid = std::string(text);
  return r;
}

CopyRequest accept(std::string bytes) {
  CopyRequest r;
  r.bytes = std::move(bytes);
  return r;
}

}  // namespace

std::string CalendarDigits(int year, int month, int day) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d%02d%02d", year, month, day);
  return buf;
}

std::string MaskDateDigits(int year, int month, int day) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d%02d%04d", day, month, year);
  return buf;
}

// Blanks are skipped only before the number, so ' -0012' gives -12 while '12 ' fails; a tenth
// digit fails, which keeps the value within 999999999.
std::optional<long> ParseWholeNumber(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  const size_t first = i;
  long value = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9' || i - first >= 9) return std::nullopt;
    value = value * 10 + (text[i] - '0');
  }
  if (i == first) return std::nullopt;
  return negative ? -value : value;
}

std::optional<std::string> IntervalBound(IntervalMode mode, std::string_view fieldText) {
  const std::string digits = digitsOf(fieldText);
  if (mode == IntervalMode::ByDate) {
    // Only a complete date: the mask asks for every digit, and a part of one
    // would make the module read a different day.
    if (digits.size() != 8) return std::nullopt;
    for (char c : fieldText)
      if (c != '.' && (c < '0' || c > '9')) return std::nullopt;
    // For example '05.03.2010' gives the digits '05032010' and is sent as '20100305'; a mask blank
    // '_' left in the text fails the check above.
    return digits.substr(4, 4) + digits.substr(2, 2) + digits.substr(0, 2);
  }
  const std::optional<long> n = ParseWholeNumber(fieldText);
  if (!n) return std::nullopt;
  // Number mode drops leading zeros: '0001' is sent as '1'.
  return std::to_string(*n);
}

CopyRequest BuildCopyRequest(const CopyRequestFields& f) {
  using P = CopyRequest::Problem;
  const std::string date = CalendarDigits(f.year, f.month, f.day);
  switch (f.kind) {
    case CopyKind::Doklad: {
      if (!plainText(f.doklad)) return refuse(P::NotText, f.doklad);
      if (!plainText(f.bldu)) return refuse(P::NotText, f.bldu);
      const std::optional<long> closing = ParseWholeNumber(f.bldu);
      if (!closing) return refuse(P::NotANumber, f.bldu);
      // A closing number of 0 (also typed as '00' or ' +0') selects by calendar date; otherwise
      // bldu is sent as typed, so '007' goes out as '007', not '7'.
      if (*closing == 0) return accept(std::string{kEsc, 'C', 'B'} + date + f.doklad + kCr);
      return accept(std::string{kEsc, 'C', 'b'} + f.bldu + kCr + f.doklad + kCr);
    }
    case CopyKind::Denna:
      if (!plainText(f.kdu)) return refuse(P::NotText, f.kdu);
      // kdu is only checked for printable ASCII, not parsed as a number.
      return accept(std::string{kEsc, 'C', 'D'} + date + f.kdu + kCr);
    case CopyKind::IntervalDetail:
    case CopyKind::IntervalSummary: {
      const bool byDate = f.mode == IntervalMode::ByDate;
      const P problem = byDate ? P::NotADate : P::NotANumber;
      const std::optional<std::string> from = IntervalBound(f.mode, f.od);
      if (!from) return refuse(problem, f.od);
      const std::optional<std::string> to = IntervalBound(f.mode, f.dox);
      if (!to) return refuse(problem, f.dox);
      // Detail uses d by date and P by number; summary uses D by date and S by number.
      const char letter = f.kind == CopyKind::IntervalDetail ? (byDate ? 'd' : 'P') : (byDate ? 'D' : 'S');
      return accept(std::string{kEsc, 'X', letter} + *from + kCr + *to + kCr);
    }
  }
  // Reached only for a kind outside the enum; the refusal carries an empty field text.
  return refuse(P::NotText, {});
}
