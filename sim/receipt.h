#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A receipt, deposit or withdrawal as the tool composes it (ESC b / V / v ... ESC e).
struct ReceiptItem {
  int level = 1;        // VAT level 1..5
  bool negative = false;
  char kind = 0;        // 'A'..'D' for a negative item
  std::string text;     // trailing blanks removed
  int64_t cents = 0;
};

struct ReceiptPayment {
  int slot = 1;  // payment 1..16
  int64_t cents = 0;
  std::string label;
};

struct Receipt {
  char opening = 'b';  // 'b' receipt, 'V' deposit, 'v' withdrawal
  std::vector<ReceiptItem> items;
  bool hasTotal = false;
  int64_t totalCents = 0;
  std::vector<ReceiptPayment> payments;

  int64_t itemSum() const;
  int64_t paymentSum() const;
};

// Parses the bytes between the opening and ESC e; nullopt (and why) when the module would refuse.
std::optional<Receipt> parseReceipt(char opening, std::string_view body, std::string* error);
// Amounts as the tool writes them: optional minus, digits, '.' or ',' and up to two decimals.
std::optional<int64_t> parseCents(std::string_view text);
std::string formatCents(int64_t cents);
// One command-log line per part: "ESC b", "ESC 1 Chlieb 1.20 EUR", "ESC k 1.20 EUR", ...
std::vector<std::string> receiptLogLines(const Receipt& r);
