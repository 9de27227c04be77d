/*
 * Tests the text helpers for the VAT commands. They read a rate field from its first three
 * characters, format a rate into three columns plus a percent sign, and build the command strings
 * for the rates and the rounding level, where each value ends with a carriage return.
 */
#include "editors/vat_commands.h"

#include <gtest/gtest.h>

using namespace vat;

// Only the first three characters count, so "12345" reads 123. Leading spaces and underscores are
// skipped. A space inside the digits ("2 0%"), a minus sign, or no digit at all gives no value.
TEST(VatRateField, FirstThreeCharactersTrimmedAndRead) {
  struct Case {
    std::string text;
    std::optional<int> value;
  } cases[] = {
      {"020%", 20}, {"  7%", 7}, {" 20%", 20}, {"_20%", 20}, {"100%", 100}, {"0", 0},
      {"999%", 999}, {"   %", std::nullopt}, {"", std::nullopt}, {"2 0%", std::nullopt},
      {"-5%", std::nullopt}, {"abc", std::nullopt}, {"12345", 123},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseRateField(c.text), c.value) << '"' << c.text << '"';
}

TEST(VatRateField, FormattedWithThreeColumnsAndPercent) {
  EXPECT_EQ(FormatRate(20), " 20%");
  EXPECT_EQ(FormatRate(0), "  0%");
  EXPECT_EQ(FormatRate(255), "255%");
  EXPECT_EQ(ParseRateField(FormatRate(7)), 7);
}

TEST(VatCommands, RatesAndRoundingLevel) {
  // Five rates go in and six values come out: a 0 always follows the fifth rate.
  EXPECT_EQ(SetVatRatesCommand({20, 10, 0, 0, 0}), "\x1B+d" "20\r10\r0\r0\r0\r0\r");
  EXPECT_EQ(SetVatRatesCommand({19, 9, 5, 1, 23}), "\x1B+d" "19\r9\r5\r1\r23\r0\r");
  EXPECT_EQ(SetRoundingLevelCommand(1), "\x1B+D" "1\r");
  EXPECT_EQ(SetRoundingLevelCommand(5), "\x1B+D" "5\r");
  // With no level, the command is sent with its carriage return alone.
  EXPECT_EQ(SetRoundingLevelCommand(std::nullopt), "\x1B+D\r");
}
