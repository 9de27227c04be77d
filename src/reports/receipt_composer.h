#pragma once
// The command string of a test receipt, a deposit or a withdrawal, built from
// the page's fields. Plain C++: texts are the bytes the module receives.
//
//   opening    ESC b (receipt), ESC V (deposit), ESC v (withdrawal)
//   items      text "%-22s", ESC, level code [, kind letter], price "%10s", " EUR" CR LF
//   total      ESC k, total "%14s", " EUR" CR LF            (receipts only, also when 0)
//   payments   ESC P, chr(0x30 + j), amount "%13s", label "%3s", CR LF
//   closing    ESC e
#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace receipt {

enum class Operation { Receipt = 0, Deposit = 1, Withdrawal = 2 };

constexpr int kItemRows = 5;
constexpr int kPaymentRows = 16;

// The entries of a negative item's kind list, in list order, and the letter
// each one sends.
inline constexpr const char* kKindNames[4] = {"Vrátenie", "Zľava", "Záporné", "Storno"};
inline constexpr char kKindLetters[5] = "DBCA";

struct ItemRow {
  std::string text;   // already in the module's code page
  std::string price;  // as typed; empty: the row is left out
  int kind = -1;      // index into kKindNames; -1: none selected (sent as "Vrátenie")
};

struct PaymentRow {
  std::string amount;  // as typed; empty: the row is left out
  std::string label;   // the currency label as the module stores it
};

struct ComposeInput {
  Operation operation = Operation::Receipt;
  std::array<ItemRow, kItemRows> items;
  std::array<PaymentRow, kPaymentRows> payments;
  char separator = '.';
};

struct ComposeResult {
  bool ok = false;
  std::string command;  // complete only when ok
  // Every non-empty field read before the end (or before the bad one),
  // rewritten with two decimals; nullopt for fields not rewritten.
  std::array<std::optional<std::string>, kItemRows> prices;
  std::array<std::optional<std::string>, kPaymentRows> amounts;
  std::optional<std::string> total;  // receipts: the sum, once every price has been read
};

ComposeResult ComposeReceipt(const ComposeInput& input);

// Sale and negative codes of VAT levels 1 ... 5.
char SaleCode(int level);
char NegativeCode(int level);
// The kind letter sent for a negative item.
char KindLetter(int kind);

}  // namespace receipt
