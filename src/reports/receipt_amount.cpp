/*
 * Parses and formats money amounts as whole cents and parses the copies count, working on string
 * views with the separator passed in by the caller rather than taken from a locale.
 */
#include "reports/receipt_amount.h"

#include <cstdio>

namespace receipt {
namespace {

// Twelve whole digits keep every sum of 21 amounts far inside int64_t.
constexpr size_t kMaxWholeDigits = 12;
// Digits past the third only have to be digits; they do not change the value.
constexpr size_t kMaxFractionDigits = 18;

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::optional<int64_t> ParseAmount(std::string_view text, char separator) {
  std::string_view t = Trim(text);
  bool negative = false;
  if (!t.empty() && (t.front() == '-' || t.front() == '+')) {
    negative = t.front() == '-';
    t.remove_prefix(1);
  }
  size_t i = 0;
  int64_t whole = 0;
  size_t wholeDigits = 0;
  for (; i < t.size() && IsDigit(t[i]); ++i) {
    if (++wholeDigits > kMaxWholeDigits) return std::nullopt;
    whole = whole * 10 + (t[i] - '0');
  }
  // At most twelve whole digits times 100 stays far below the int64_t limit.
  int64_t cents = whole * 100;
  size_t fractionDigits = 0;
  if (i < t.size() && t[i] == separator) {
    bool roundUp = false;
    for (++i; i < t.size() && IsDigit(t[i]); ++i) {
      if (++fractionDigits > kMaxFractionDigits) return std::nullopt;
      const int d = t[i] - '0';
      // Example with separator '.': "12.345" gives 1200, plus 40, plus 5, and the third digit 5
      // sets roundUp, so 1235; "-0.004" stays 0 and -0 is 0, hence no sign.
      if (fractionDigits == 1) cents += d * 10;
      if (fractionDigits == 2) cents += d;
      if (fractionDigits == 3) roundUp = d >= 5;
    }
    if (roundUp) ++cents;
  }
  // Trailing characters fail, as does text with no digits at all, such as "", "-" or a lone
  // separator.
  if (i != t.size() || wholeDigits + fractionDigits == 0) return std::nullopt;
  return negative ? -cents : cents;
}

std::string FormatAmount(int64_t cents, char separator) {
  const bool negative = cents < 0;
  // Negating in unsigned arithmetic avoids the signed overflow that negating the smallest int64_t
  // would cause.
  const uint64_t a = negative ? 0 - static_cast<uint64_t>(cents) : static_cast<uint64_t>(cents);
  char buf[48];
  std::snprintf(buf, sizeof buf, "%s%llu%c%02llu", negative ? "-" : "",
                static_cast<unsigned long long>(a / 100), separator,
                static_cast<unsigned long long>(a % 100));
  return buf;
}

std::optional<int> ParseCopies(std::string_view text) {
  std::string_view t = Trim(text);
  // More than three characters is rejected before parsing, so n stays at most 999 and cannot
  // overflow.
  if (t.empty() || t.size() > 3) return std::nullopt;
  int n = 0;
  for (char c : t) {
    if (!IsDigit(c)) return std::nullopt;
    n = n * 10 + (c - '0');
  }
  if (n < kMinCopies || n > kMaxCopies) return std::nullopt;
  return n;
}

}  // namespace receipt
