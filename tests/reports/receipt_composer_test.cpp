// The receipt command string, byte for byte, and the amounts it is made of.
#include <gtest/gtest.h>

#include <string>

#include "model/memory_image.h"
#include "model/prom_layout.h"
#include "reports/receipt_amount.h"
#include "reports/receipt_composer.h"
#include "reports/receipt_labels.h"

using namespace receipt;

namespace {
// ESC, the byte that opens each command in the receipt string.
const std::string E = "\x1B";

// A default input with every item and payment empty, which composes to the bare zero-total
// receipt.
ComposeInput Receipt() { return ComposeInput{}; }
}  // namespace

TEST(ReceiptAmount, ParsesRoundsAndFormatsInTheUsersSeparator) {
  struct Case {
    const char* text;
    char sep;
    std::optional<int64_t> cents;
  } cases[] = {
      {"1.20", '.', 120},     {"3.456", '.', 346},    {"3.454", '.', 345},   {"0.005", '.', 1},
      {"-2.5", '.', -250},    {"-0.004", '.', 0},     {" 7 ", '.', 700},     {".5", '.', 50},
      {"5.", '.', 500},       {"+1.10", '.', 110},    {"1,25", ',', 125},    {"1.25", ',', std::nullopt},
      {"abc", '.', std::nullopt}, {"", '.', std::nullopt}, {"-", '.', std::nullopt},
      {".", '.', std::nullopt},   {"1.2.3", '.', std::nullopt}, {"1e3", '.', std::nullopt},
      {"9999999999999", '.', std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseAmount(c.text, c.sep), c.cents) << c.text;

  EXPECT_EQ(FormatAmount(346, '.'), "3.46");
  EXPECT_EQ(FormatAmount(-250, '.'), "-2.50");
  EXPECT_EQ(FormatAmount(5, ','), "0,05");
  // -0.001 rounds to zero cents, and zero is formatted without a minus sign.
  EXPECT_EQ(FormatAmount(*ParseAmount("-0.001", '.'), '.'), "0.00");
}

// Copies accept surrounding spaces but not a leading zero, a fraction or a sign. 0 and 101 fall
// outside the range.
TEST(ReceiptAmount, CopiesAreWholeNumbersFromOneToHundred) {
  EXPECT_EQ(ParseCopies("1"), 1);
  EXPECT_EQ(ParseCopies(" 3 "), 3);
  EXPECT_EQ(ParseCopies("100"), 100);
  for (const char* bad : {"0", "101", "-1", "", "2.5", "x", "1000", "0003"})
    EXPECT_FALSE(ParseCopies(bad)) << bad;
}

// The sale line is the name padded to 22 characters, ESC with the row's code, the price
// right-aligned in ten places, and " EUR". The total follows ESC k in fourteen places, the payment
// follows ESC P1 in thirteen places with its currency, and ESC e closes.
TEST(ReceiptComposer, ChliebReceiptPaidWithPaymentOne) {
  ComposeInput in = Receipt();
  in.items[0] = {"Chlieb", "1.20", -1};
  in.payments[0] = {"1.20", "Sk"};
  const ComposeResult r = ComposeReceipt(in);
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.command, E + "b" + "Chlieb" + std::string(16, ' ') + E + "1" + "      1.20" + " EUR\r\n" +
                           E + "k" + std::string(10, ' ') + "1.20" + " EUR\r\n" + E + "P1" +
                           std::string(9, ' ') + "1.20" + " Sk" + "\r\n" + E + "e");
  EXPECT_EQ(r.total, "1.20");
  EXPECT_EQ(r.prices[0], "1.20");
  EXPECT_EQ(r.amounts[0], "1.20");
}

// Each case sets one row and compares only ESC b and that row's line, since the total line follows
// it. A negative price adds a letter after the code.
TEST(ReceiptComposer, ItemLinesByLevelSignAndKind) {
  struct Case {
    int row;
    ItemRow item;
    std::string line;
  } cases[] = {
      // Level 4 negative "Zľava": code '8', letter 'B'; the minus sign inside the ten places.
      {3, {"Zlava", "-2.50", 1}, "Zlava" + std::string(17, ' ') + E + "8B" + "     -2.50 EUR\r\n"},
      // Level 5 sells with '0'.
      {4, {"Voda", "0.80", -1}, "Voda" + std::string(18, ' ') + E + "0" + "      0.80 EUR\r\n"},
      // A zero price is a sale.
      {1, {"Vzorka", "0", -1}, "Vzorka" + std::string(16, ' ') + E + "2" + "      0.00 EUR\r\n"},
      // A negative price without a kind goes as "Vrátenie".
      {0, {"Vratka", "-1", -1}, "Vratka" + std::string(16, ' ') + E + "4D" + "     -1.00 EUR\r\n"},
      {2, {"Storno", "-3", 3}, "Storno" + std::string(16, ' ') + E + "6A" + "     -3.00 EUR\r\n"},
      // Thirty characters are sent whole.
      {0, {std::string(30, 'x'), "1", -1}, std::string(30, 'x') + E + "1" + "      1.00 EUR\r\n"},
  };
  for (const Case& c : cases) {
    ComposeInput in = Receipt();
    in.items[c.row] = c.item;
    const ComposeResult r = ComposeReceipt(in);
    ASSERT_TRUE(r.ok);
    // The prefix is ESC b followed by the expected line, which is 2 + the line's length bytes.
    EXPECT_EQ(r.command.substr(0, 2 + c.line.size()), E + "b" + c.line) << c.item.price;
  }
}

// Rows are sent in row order (0, 1, then 4), whatever order they were set in. 1.005 rounds to
// 1.01, and 1.01 − 0.50 + 5.00 gives the 5.51 total.
TEST(ReceiptComposer, RowsInOrderAndTheTotalOfThem) {
  ComposeInput in = Receipt();
  in.items[4] = {"E", "5", -1};
  in.items[0] = {"A", "1.005", -1};
  in.items[2] = {"", "", 0};  // empty price: left out whatever the text
  in.items[1] = {"B", "-0.50", 2};
  const ComposeResult r = ComposeReceipt(in);
  ASSERT_TRUE(r.ok);
  const std::string pad21(21, ' ');
  EXPECT_EQ(r.command, E + "b" + "A" + pad21 + E + "1" + "      1.01 EUR\r\n" + "B" + pad21 + E + "5C" +
                           "     -0.50 EUR\r\n" + "E" + pad21 + E + "0" + "      5.00 EUR\r\n" + E + "k" +
                           "          5.51 EUR\r\n" + E + "e");
  EXPECT_EQ(r.total, "5.51");
}

// Deposit and withdrawal open with ESC V or ESC v, ignore the items and set no total or prices.
// The letter after P is '0' plus the payment index plus one, so payment 9 gives ':' and payment 15
// gives '@'. The amount takes thirteen places and the currency three, right-aligned and blank when
// empty.
TEST(ReceiptComposer, DepositAndWithdrawalCarryPaymentsOnly) {
  ComposeInput in = Receipt();
  in.operation = Operation::Deposit;
  in.items[0] = {"ignored", "9.99", -1};
  in.payments[9] = {"100", "EUR"};
  ComposeResult r = ComposeReceipt(in);
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.command, E + "V" + E + "P:" + "       100.00" + "EUR" + "\r\n" + E + "e");
  EXPECT_FALSE(r.total);
  EXPECT_FALSE(r.prices[0]);

  in.operation = Operation::Withdrawal;
  in.payments[9] = {};
  in.payments[15] = {"2,5", ""};
  in.separator = ',';
  r = ComposeReceipt(in);
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.command, E + "v" + E + "P@" + "         2,50" + "   " + "\r\n" + E + "e");
}

// With no items, the receipt still carries the ESC k total of 0.00.
TEST(ReceiptComposer, EmptyReceiptSendsTheZeroTotal) {
  const ComposeResult r = ComposeReceipt(Receipt());
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.command, E + "b" + E + "k" + "          0.00 EUR\r\n" + E + "e");
}

// Composition stops at the first bad field. Fields before it are rewritten in their rounded form,
// fields after it are left unset, and no total is given.
TEST(ReceiptComposer, ABadFieldStopsWithTheFieldsBeforeItRewritten) {
  ComposeInput in = Receipt();
  in.items[0] = {"A", "1.234", -1};
  in.items[1] = {"B", "zle", -1};
  in.items[2] = {"C", "3", -1};
  ComposeResult r = ComposeReceipt(in);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.prices[0], "1.23");
  EXPECT_FALSE(r.prices[2]);
  EXPECT_FALSE(r.total);

  in.items[1].price = "2";
  in.payments[0] = {"4", "Sk"};
  in.payments[1] = {"1..", "Sk"};
  r = ComposeReceipt(in);
  EXPECT_FALSE(r.ok);
  // With every price valid, the total 1.23 + 2 + 3 = 6.23 is set even though payment 1 then fails.
  EXPECT_EQ(r.total, "6.23");
  EXPECT_EQ(r.amounts[0], "4.00");
  EXPECT_FALSE(r.amounts[1]);
}

// VAT records are six bytes: a marker and five rates. Filled with freeCell, the range yields no
// labels.
TEST(ReceiptLabels, RatesInForceAndPaymentTexts) {
  MemoryImage prom(kPromImageSize);
  const uint8_t freeCell = 0xFF;
  for (size_t a = prom::kP_dph; a < prom::kVatRatesRange.last; ++a) prom[a] = freeCell;
  EXPECT_FALSE(VatLabelsInForce(prom, freeCell));  // none in force yet

  const uint8_t superseded[] = {0x55, 19, 10, 0, 0, 0};
  const uint8_t inForce[] = {prom::MarkerValid, 20, 10, 5, 0, 100};
  std::copy(std::begin(superseded), std::end(superseded), &prom[prom::kP_dph]);
  std::copy(std::begin(inForce), std::end(inForce), &prom[prom::kP_dph + 6]);
  // The first record's marker is not MarkerValid, so the labels come from the second. Each rate is
  // right-aligned in three places with a percent sign, so 100 gives "100%".
  const auto labels = VatLabelsInForce(prom, freeCell);
  ASSERT_TRUE(labels);
  EXPECT_EQ(*labels, (std::array<std::string, 5>{" 20%", " 10%", "  5%", "  0%", "100%"}));

  // Currency texts are five-byte records from 0x1970, and names are 32-byte records from 0x19C0. A
  // NUL ends a text early, and a name comes back as its raw bytes.
  MemoryImage eeprom(kEepromImageSize);
  const std::string sk("Sk\0", 3), full("EURO!", 5);
  std::copy(sk.begin(), sk.end(), &eeprom[0x1970]);
  std::copy(full.begin(), full.end(), &eeprom[0x1970 + 5 * 15]);
  const std::string name = "Hotovos\x9D";
  std::copy(name.begin(), name.end(), &eeprom[0x19C0 + 32]);
  const PaymentLabels p = ReadPaymentLabels(eeprom);
  EXPECT_EQ(p.currencies[0], "Sk");
  EXPECT_EQ(p.currencies[15], "EURO");  // a full record stops before the next one
  EXPECT_EQ(p.names[1], name);
  EXPECT_EQ(p.names[0], "");
}
