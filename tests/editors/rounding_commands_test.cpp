/*
 * Tests the text helpers for the three rounding rules: splitting the module's reply into at most
 * six values, building the write command for one rule, and checking that a value fills the d.dddd
 * mask completely.
 */
#include "editors/rounding_commands.h"

#include <gtest/gtest.h>

using namespace rounding;

TEST(RoundingReply, SplitsSixValuesInReplyOrder) {
  const auto v = SplitRoundingReply(
      "0.0100\r\n1.0000\r\n0.0500\r\n1.0000\r\n0.1000\r\n0.5000\r\n");
  EXPECT_EQ(v, (std::vector<std::string>{"0.0100", "1.0000", "0.0500", "1.0000", "0.1000",
                                         "0.5000"}));
}

// A value ends at CR and the character after it is dropped. A tail without a CR still counts as a
// value.
TEST(RoundingReply, ShortOrOddRepliesGiveWhatArrived) {
  EXPECT_EQ(SplitRoundingReply(""), std::vector<std::string>{});
  EXPECT_EQ(SplitRoundingReply("0.0500\r\n1.00"),
            (std::vector<std::string>{"0.0500", "1.00"}));
  // The character after a CR is skipped whatever it is.
  EXPECT_EQ(SplitRoundingReply("1\rX2\rY"), (std::vector<std::string>{"1", "2"}));
  // Never more than six values.
  EXPECT_EQ(SplitRoundingReply("1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n").size(), 6u);
}

TEST(RoundingCommand, OneRulePerWrite) {
  // The command is ESC + z, the rule digit, the valid number and the coefficient, with each value
  // ended by CR.
  EXPECT_EQ(WriteRoundingRuleCommand(2, "0.0500", "1.0000"), "\x1B+z" "20.0500\r1.0000\r");
}

TEST(RoundingValue, OnlyACompleteMaskIsAccepted) {
  for (const char* ok : {"0.0000", "9.9999", "1.0500"}) EXPECT_TRUE(IsCompleteRoundingValue(ok)) << ok;
  // Rejected: empty, too short, a mask placeholder, two integer digits, a comma, and five
  // decimals.
  for (const char* bad : {"", "0.05", "0.00_0", "00.000", "0,0500", "0.00000"})
    EXPECT_FALSE(IsCompleteRoundingValue(bad)) << bad;
}
