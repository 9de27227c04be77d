/*
 * Builds the module command for a receipt, deposit or withdrawal from the typed fields, and puts
 * each amount back into ComposeResult rewritten with two decimals. Item lines and the total go out
 * only for Operation::Receipt; payment lines follow for every operation, then ESC e. A price or
 * amount that fails to parse stops composing at once, leaving ok false and only the fields read so
 * far filled in.
 */
#include "reports/receipt_composer.h"

#include "reports/receipt_amount.h"

namespace receipt {
namespace {

constexpr char kEsc = 0x1B;
constexpr const char* kCrLf = "\r\n";

// printf's "%-<w>s" and "%<w>s": padded with spaces, never cut.
std::string PadRight(const std::string& s, size_t width) {
  return s.size() >= width ? s : s + std::string(width - s.size(), ' ');
}
std::string PadLeft(const std::string& s, size_t width) {
  return s.size() >= width ? s : std::string(width - s.size(), ' ') + s;
}

char OpeningLetter(Operation op) {
  switch (op) {
    case Operation::Deposit: return 'V';
    case Operation::Withdrawal: return 'v';
    case Operation::Receipt: break;
  }
  // Receipt, and any value outside the enum, opens with 'b'.
  return 'b';
}

}  // namespace

// ComposeReceipt passes i + 1 for i from 0 to 4, so the index stays within the five codes.
char SaleCode(int level) { return "12370"[level - 1]; }
char NegativeCode(int level) { return "45689"[level - 1]; }
// Any kind outside 0 to 3, including -1 for no selection, sends the first letter.
char KindLetter(int kind) { return kind >= 0 && kind < 4 ? kKindLetters[kind] : kKindLetters[0]; }

ComposeResult ComposeReceipt(const ComposeInput& in) {
  ComposeResult r;
  std::string out;
  out += kEsc;
  out += OpeningLetter(in.operation);

  if (in.operation == Operation::Receipt) {
    int64_t total = 0;
    for (int i = 0; i < kItemRows; ++i) {
      const ItemRow& row = in.items[i];
      if (row.price.empty()) continue;
      const auto cents = ParseAmount(row.price, in.separator);
      // Returning here leaves ok false, with the prices before this row already rewritten.
      if (!cents) return r;
      const std::string price = FormatAmount(*cents, in.separator);
      r.prices[i] = price;
      out += PadRight(row.text, 22);
      out += kEsc;
      // Only a negative price takes the negative code and a kind letter; zero is sent as a sale.
      if (*cents < 0) {
        out += NegativeCode(i + 1);
        out += KindLetter(row.kind);
      } else {
        out += SaleCode(i + 1);
      }
      out += PadLeft(price, 10) + " EUR" + kCrLf;
      total += *cents;
    }
    r.total = FormatAmount(total, in.separator);
    out += kEsc;
    out += 'k';
    // The total line goes out even when every price field was empty, then as 0.00.
    out += PadLeft(*r.total, 14) + " EUR" + kCrLf;
  }

  for (int j = 0; j < kPaymentRows; ++j) {
    const PaymentRow& row = in.payments[j];
    if (row.amount.empty()) continue;
    const auto cents = ParseAmount(row.amount, in.separator);
    if (!cents) return r;
    const std::string amount = FormatAmount(*cents, in.separator);
    r.amounts[j] = amount;
    out += kEsc;
    out += 'P';
    // Payment rows 0 to 15 send the characters 0x31 to 0x40.
    out += static_cast<char>(0x30 + j + 1);
    out += PadLeft(amount, 13) + PadLeft(row.label, 3) + kCrLf;
  }

  out += kEsc;
  out += 'e';
  r.command = std::move(out);
  r.ok = true;
  return r;
}

}  // namespace receipt
