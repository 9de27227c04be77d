/*
 * Checks the clock and password command builders byte by byte, printing each command as hex text
 * so a mismatch shows where it lies.
 */
#include "transfer/setup_commands.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Each byte becomes two uppercase hex digits, high nibble first, with single spaces between bytes;
// an empty input gives empty text.
std::string Hex(const std::string& bytes) {
  static const char* d = "0123456789ABCDEF";
  std::string s;
  for (unsigned char c : bytes) {
    if (!s.empty()) s += ' ';
    s += d[c >> 4];
    s += d[c & 15];
  }
  return s;
}

// The ten pairs only, as "position digit" text.
std::string Pairs(const std::string& cmd) { return cmd.substr(7, 20); }

TEST(ClockCommand, MatchesTheWorkedExampleByteForByte) {
  const std::string cmd = ClockCommand({2026, 12, 9, 15, 30});
  ASSERT_EQ(cmd.size(), static_cast<size_t>(kClockCommandLength));
  EXPECT_EQ(Hex(cmd),
            "1B 74 31 31 31 31 31 36 39 37 30 38 32 39 31 3A 36 3B 32 34 35 35 31 32 30 33 33 0D");
}

// Whatever the time, the command keeps its 28-byte length, fixed seven-byte head and closing CR.
// Only the twenty bytes at positions 7 to 26 change.
TEST(ClockCommand, PairsCarryUnitsBeforeTensAndDropTheCentury) {
  struct Case {
    LocalMinute t;
    std::string pairs;
  } cases[] = {
      {{2030, 1, 1, 5, 7}, "61708190:0;345502730"},
      {{1999, 10, 31, 23, 59}, "61738091:9;943522935"},
      {{2000, 2, 29, 0, 0}, "69728290:0;040502030"},
  };
  for (const auto& c : cases) {
    const std::string cmd = ClockCommand(c.t);
    EXPECT_EQ(cmd.size(), 28u);
    EXPECT_EQ(cmd.substr(0, 7), "\x1Bt11111");
    EXPECT_EQ(cmd.back(), '\r');
    EXPECT_EQ(Pairs(cmd), c.pairs) << c.t.year << "-" << c.t.month << "-" << c.t.day;
  }
}

// Each password sits between ESC plus a command byte in front and CR LF behind; an empty password
// leaves just the frame.
TEST(PasswordCommands, FrameThePasswordWithEscapeAndCrLf) {
  EXPECT_EQ(Hex(ServicePasswordCommand("JN8264XD")), "1B 23 4A 4E 38 32 36 34 58 44 0D 0A");
  EXPECT_EQ(Hex(MasterResetCommand("ab")), "1B 7E 61 62 0D 0A");
  EXPECT_EQ(Hex(MasterResetCommand("")), "1B 7E 0D 0A");
}

}  // namespace
