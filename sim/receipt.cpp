/*
 * Parses the body of a receipt, deposit or withdrawal into a Receipt, handles amounts as integer
 * cents, and turns a Receipt back into command-log lines. parseReceipt walks the body one ESC line
 * at a time: sale or negative items (the code gives the VAT level), an ESC k total or an ESC P
 * payment. Each of these lines ends with CR, and the bytes before an item's ESC are its text.
 * Every amount goes through parseCents, and receiptLogLines maps levels back to codes through the
 * inverse tables.
 */
#include "receipt.h"

#include <cctype>
#include <cstdio>

#include "command_table.h"

namespace {
constexpr char kEsc = 0x1B;
constexpr size_t kMaxLines = 64;
constexpr size_t kMaxText = 64;

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// Item and total lines: "   1.20 EUR", the amount up to the first blank.
void splitAmount(std::string_view line, std::string_view& amount, std::string_view& rest) {
  // For example, "  1.20 EUR" gives amount "1.20" and rest "EUR"; with no blank, the whole trimmed
  // line is the amount.
  line = trim(line);
  size_t sp = line.find(' ');
  amount = line.substr(0, sp);
  rest = sp == std::string_view::npos ? std::string_view{} : trim(line.substr(sp));
}

// Payment lines: the label follows the amount in a three-wide field, so "100.00EUR" is
// amount and label without a blank between them.
void splitPayment(std::string_view line, std::string_view& amount, std::string_view& rest) {
  line = trim(line);
  // Takes digits, '.' and ',', plus a sign only as the first character, so "-5,5Kc" gives "-5,5"
  // and "Kc".
  size_t n = 0;
  while (n < line.size() && (std::isdigit(static_cast<unsigned char>(line[n])) || line[n] == '.' ||
                             line[n] == ',' || ((line[n] == '-' || line[n] == '+') && n == 0))) {
    ++n;
  }
  amount = line.substr(0, n);
  rest = trim(line.substr(n));
}

// Sale codes 1, 2, 3, 7 and 0 give VAT levels 1..5; a result of 0 means the byte is not a sale
// code.
int levelOfSale(char c) {
  switch (c) {
    case '1': return 1;
    case '2': return 2;
    case '3': return 3;
    case '7': return 4;
    case '0': return 5;
    default: return 0;
  }
}

// Negative codes 4, 5, 6, 8 and 9 give levels 1..5 in the same order.
int levelOfNegative(char c) {
  switch (c) {
    case '4': return 1;
    case '5': return 2;
    case '6': return 3;
    case '8': return 4;
    case '9': return 5;
    default: return 0;
  }
}

// These invert the two maps above, so each item is logged with the code it came with; level must
// be 1..5.
char saleCode(int level) { return "12370"[level - 1]; }
char negativeCode(int level) { return "45689"[level - 1]; }
}  // namespace

int64_t Receipt::itemSum() const {
  int64_t s = 0;
  for (const auto& i : items) s += i.cents;
  return s;
}

int64_t Receipt::paymentSum() const {
  int64_t s = 0;
  for (const auto& p : payments) s += p.cents;
  return s;
}

std::optional<int64_t> parseCents(std::string_view t) {
  t = trim(t);
  bool neg = false;
  if (!t.empty() && (t.front() == '-' || t.front() == '+')) {
    neg = t.front() == '-';
    t.remove_prefix(1);
  }
  // "12,5" gives 12 and one decimal 5, scaled to 50, for 1250 cents. "-.05" gives -5 and "12."
  // gives 1200. A lone "." or a lone sign has no digits and fails.
  int64_t whole = 0;
  size_t i = 0, digits = 0;
  for (; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i, ++digits) {
    // The check comes before the digit is added, so up to 12 integer digits pass and the value
    // stays well inside int64.
    if (digits >= 12) return std::nullopt;
    whole = whole * 10 + (t[i] - '0');
  }
  int64_t frac = 0;
  int fracDigits = 0;
  if (i < t.size() && (t[i] == '.' || t[i] == ',')) {
    for (++i; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i) {
      if (++fracDigits > 2) return std::nullopt;
      frac = frac * 10 + (t[i] - '0');
    }
  }
  // Any trailing character, such as a unit, makes the whole amount fail.
  if (i != t.size() || (digits == 0 && fracDigits == 0)) return std::nullopt;
  if (fracDigits == 1) frac *= 10;
  int64_t v = whole * 100 + frac;
  return neg ? -v : v;
}

std::string formatCents(int64_t cents) {
  char buf[40];
  // Works from the absolute value, so -5 prints as "-0.05" rather than with a sign inside the
  // cents.
  int64_t a = cents < 0 ? -cents : cents;
  std::snprintf(buf, sizeof buf, "%s%lld.%02lld", cents < 0 ? "-" : "", static_cast<long long>(a / 100),
                static_cast<long long>(a % 100));
  return buf;
}

std::optional<Receipt> parseReceipt(char opening, std::string_view body, std::string* error) {
  auto fail = [&](const std::string& why) -> std::optional<Receipt> {
    if (error) *error = why;
    return std::nullopt;
  };
  Receipt r;
  r.opening = opening;
  size_t pos = 0, lines = 0;
  // Reads up to CR LF (LF optional) from pos; false when the line never ends.
  auto readLine = [&](std::string_view& line) {
    size_t cr = body.find('\r', pos);
    // A line longer than kMaxText before its CR counts as not ended.
    if (cr == std::string_view::npos || cr - pos > kMaxText) return false;
    line = body.substr(pos, cr - pos);
    pos = cr + 1;
    if (pos < body.size() && body[pos] == '\n') ++pos;
    return true;
  };
  while (pos < body.size()) {
    size_t esc = body.find(kEsc, pos);
    if (esc == std::string_view::npos) {
      // Only spaces and tabs may follow the last line.
      if (!trim(body.substr(pos)).empty()) return fail("text after the last line");
      break;
    }
    std::string_view text = body.substr(pos, esc - pos);
    // The limit applies before every ESC; total and payment lines must also have only blanks
    // there.
    if (text.size() > kMaxText) return fail("item text too long");
    // Every ESC line counts, so the 65th one fails.
    if (++lines > kMaxLines) return fail("too many lines");
    pos = esc + 1;
    if (pos >= body.size()) return fail("ESC at the end");
    char code = body[pos++];
    std::string_view line, amount, rest;
    if (levelOfSale(code) || levelOfNegative(code)) {
      // Deposits and withdrawals take only total and payment lines.
      if (opening != 'b') return fail("item outside a receipt");
      ReceiptItem item;
      item.negative = levelOfNegative(code) != 0;
      item.level = item.negative ? levelOfNegative(code) : levelOfSale(code);
      if (item.negative) {
        if (pos >= body.size() || body[pos] < 'A' || body[pos] > 'D') return fail("negative item without kind");
        item.kind = body[pos++];
      }
      if (!readLine(line)) return fail("item line not ended");
      splitAmount(line, amount, rest);
      auto cents = parseCents(amount);
      if (!cents) return fail("item price not a number");
      // A sale must be zero or more and a negative item must be below zero, so "0.00" with a
      // negative code is refused.
      if (item.negative != (*cents < 0)) return fail("item sign does not match its code");
      item.cents = *cents;
      std::string_view t = text;
      while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
      item.text = std::string(t);
      r.items.push_back(item);
    } else if (code == 'k') {
      if (!trim(text).empty()) return fail("text before the total");
      if (!readLine(line)) return fail("total line not ended");
      splitAmount(line, amount, rest);
      auto cents = parseCents(amount);
      if (!cents) return fail("total not a number");
      r.hasTotal = true;
      r.totalCents = *cents;
    } else if (code == 'P') {
      if (!trim(text).empty()) return fail("text before a payment");
      if (pos >= body.size()) return fail("payment without slot");
      // The slot is the byte minus '0', so '1' is slot 1 and the bytes after '9' up to '@' give
      // slots 10..16.
      int slot = body[pos++] - 0x30;
      if (slot < 1 || slot > 16) return fail("payment slot out of range");
      if (!readLine(line)) return fail("payment line not ended");
      splitPayment(line, amount, rest);
      auto cents = parseCents(amount);
      if (!cents) return fail("payment not a number");
      r.payments.push_back({slot, *cents, std::string(rest)});
    } else {
      return fail("unknown line ESC " + printable(std::string_view(&code, 1)));
    }
  }
  return r;
}

std::vector<std::string> receiptLogLines(const Receipt& r) {
  std::vector<std::string> out;
  out.push_back(std::string("ESC ") + r.opening);
  for (const auto& i : r.items) {
    std::string line = "ESC ";
    // Amounts are logged reformatted, so "1,2" logs as 1.20; payment lines carry no currency.
    line += i.negative ? negativeCode(i.level) : saleCode(i.level);
    if (i.negative) line += std::string(" ") + i.kind;
    line += " " + printable(i.text) + " " + formatCents(i.cents) + " EUR";
    out.push_back(line);
  }
  if (r.hasTotal) out.push_back("ESC k " + formatCents(r.totalCents) + " EUR");
  for (const auto& p : r.payments) {
    std::string line = "ESC P " + std::to_string(p.slot) + " " + formatCents(p.cents);
    if (!p.label.empty()) line += " " + printable(p.label);
    out.push_back(line);
  }
  out.push_back("ESC e");
  return out;
}
