/*
 * Tests CommandParser framing and the receipt parser. Recorder runs each parsed command through
 * its real handler on a ModuleCore without a line, checks the fields and body against the entry's
 * limits, and records the handler's first log line or the default one; discards become lines that
 * start with "? ". feed builds a fresh parser with a 1000 ms gap and replays timed chunks, so the
 * lines of a case show what was framed and what was dropped.
 */
#include <gtest/gtest.h>

#include <random>

#include "command_parser.h"
#include "module_core.h"
#include "receipt.h"

namespace {
using namespace std::chrono_literals;
using TimePoint = CommandParser::TimePoint;

// Runs the real handlers on a module without a line, and keeps what happened.
class Recorder : public CommandParser::Events {
 public:
  Recorder() : core(SimOptions{}, faults) {}
  const CommandEntry* onCommand(const CommandCall& call) override {
    // fieldCount may be negative; std::max with 0 keeps the cast to size_t from turning it into a
    // huge limit.
    EXPECT_LE(call.fields.size(), static_cast<size_t>(std::max(call.entry->fieldCount, 0)));
    for (const std::string& f : call.fields) EXPECT_LE(f.size(), call.entry->maxArg) << call.entry->name;
    EXPECT_LE(call.body.size(), call.entry->maxArg) << call.entry->name;
    Exchange ex;
    call.entry->handler(core, call, ex);
    // The handler's first log line, when it gives one, replaces the default line, so the expected
    // lines match the command log's wording.
    lines.push_back(ex.log.empty() ? defaultLogLine(call) : ex.log.front());
    return ex.expect;
  }
  void onDiscard(const std::string& what) override { lines.push_back("? " + what); }

  SimFaults faults;
  ModuleCore core;
  std::vector<std::string> lines;
};

struct Fed {
  std::vector<std::string> lines;
};

// Times are offsets from a zero TimePoint, so only their distances against the 1000 ms gap matter.
Fed feed(std::initializer_list<std::pair<std::chrono::milliseconds, std::string>> chunks) {
  Recorder rec;
  CommandParser parser(&firmwareCommands(), 1000ms);
  TimePoint t0{};
  for (const auto& [at, bytes] : chunks) {
    parser.feed(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), t0 + at, rec);
  }
  return {rec.lines};
}
}  // namespace

TEST(CommandParser, FramesCommandsAndDropsWhatDoesNotFit) {
  struct Case {
    const char* what;
    std::initializer_list<std::pair<std::chrono::milliseconds, std::string>> chunks;
    std::vector<std::string> lines;
  };
  const std::string esc = "\x1b";
  // Forty digits go past the argument limit of ESC + M, so the whole command is discarded before
  // the ESC i that follows.
  const std::string tooLong = esc + "+M" + std::string(40, '1') + "\r";
  // In "left incomplete past the gap", 1500 ms exceeds the 1000 ms gap, so the partial ESC + M is
  // dropped and only ESC i is framed; in "read header", the five bytes after ESC R are the header,
  // logged with the address as 00000200; in "a frame that never comes", an ESC in place of the
  // header is read as a new command.
  const Case cases[] = {
      {"plain", {{0ms, esc + "i" + esc + "+M120030.1260\r"}}, {"ESC i", "ESC + M 12 0030.1260"}},
      {"noise and stray CR LF between commands", {{0ms, "abc\r\n" + esc + "i\n\r"}}, {"ESC i"}},
      {"argument too long", {{0ms, tooLong + esc + "i"}}, {"? argument too long for ESC + M", "ESC i"}},
      {"ESC inside an argument", {{0ms, esc + "+M12" + esc + "i"}}, {"? incomplete ESC + M", "ESC i"}},
      {"unknown commands", {{0ms, esc + "Z" + esc + "Cx" + esc + "!" + esc + "i"}},
       {"? unknown ESC Z", "? unknown ESC Cx", "? unknown ESC !~27~", "ESC i"}},
      {"split across reads", {{0ms, esc + "+"}, {5ms, "M12"}, {10ms, "0030.1260\r"}}, {"ESC + M 12 0030.1260"}},
      {"left incomplete past the gap", {{0ms, esc + "+M12"}, {1500ms, "0030.1260\r" + esc + "i"}},
       {"? incomplete ESC + M", "ESC i"}},
      {"read header then a new command", {{0ms, esc + "R"}, {5ms, std::string("E\0\0\2\0", 5) + esc + "i"}},
       {"ESC R", "ESC R E 00000200", "ESC i"}},
      {"a frame that never comes", {{0ms, esc + "R"}, {5ms, esc + "i"}}, {"ESC R", "ESC i"}},
      {"receipt too long", {{0ms, esc + "b" + std::string(5000, 'x') + esc + "1 1.00 EUR\r\n" + esc + "e" + esc + "i"}},
       {"? too long ESC b", "ESC i"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(feed(c.chunks).lines, c.lines) << c.what;
  }
}

TEST(CommandParser, AnyInputIsSafe) {
  // Random bytes, rich in ESC, CR, command letters and selectors, through the real handlers.
  const std::string alphabet = std::string("\x1b\x1b\x1b\r\r\n") + "iRSI@!+vMzdDlt#~gbVvekPCXEQ0123456789.EPMF";
  std::mt19937 rng(5100);
  Recorder rec;
  CommandParser parser(&firmwareCommands(), 1000ms);
  TimePoint t{};
  for (int chunk = 0; chunk < 3000; ++chunk) {
    std::vector<uint8_t> bytes(rng() % 700);
    // Three bytes in four come from the alphabet and one in four is a fully random byte.
    for (uint8_t& b : bytes) b = rng() % 4 ? static_cast<uint8_t>(alphabet[rng() % alphabet.size()]) : rng() % 256;
    // Steps of up to 1199 ms cross the 1000 ms gap in some chunks and not in others.
    t += std::chrono::milliseconds(rng() % 1200);
    parser.feed(bytes.data(), bytes.size(), t, rec);
    // Every 100 chunks the command table changes: chunks 0, 200, 400 and so on select the firmware
    // table, and 100, 300 and so on the boot loader table.
    if (chunk % 100 == 0) parser.setTable(chunk % 200 ? &bootLoaderCommands() : &firmwareCommands());
  }
  EXPECT_FALSE(rec.lines.empty());
  // Whatever the handlers did, the EEPROM keeps its size of 0x8000 bytes.
  EXPECT_EQ(rec.core.eeprom.size(), 0x8000u);
}

TEST(Receipt, ParsesWhatTheComposerSends) {
  const std::string esc = "\x1b";
  std::string error;
  // "Chlieb" loses its 16 trailing spaces, and ESC 1 gives level 1 and 120 cents; ESC 8B gives
  // level 4, negative, kind B, -250 cents; ESC k carries the total; the slots of ESC P1 and ESC P@
  // are '1' - '0' = 1 and '@' - '0' = 16.
  auto r = parseReceipt('b',
                        "Chlieb" + std::string(16, ' ') + esc + "1      1.20 EUR\r\n" + "Syr" + esc +
                            "8B     -2.50 EUR\r\n" + esc + "k         -1.30 EUR\r\n" + esc +
                            "P1         1.20 Sk\r\n" + esc + "P@        -2.50EUR\r\n",
                        &error);
  ASSERT_TRUE(r) << error;
  ASSERT_EQ(r->items.size(), 2u);
  EXPECT_EQ(r->items[0].text, "Chlieb");
  EXPECT_EQ(r->items[0].level, 1);
  EXPECT_EQ(r->items[0].cents, 120);
  EXPECT_EQ(r->items[1].level, 4);
  EXPECT_TRUE(r->items[1].negative);
  EXPECT_EQ(r->items[1].kind, 'B');
  EXPECT_EQ(r->items[1].cents, -250);
  EXPECT_EQ(r->totalCents, -130);
  ASSERT_EQ(r->payments.size(), 2u);
  EXPECT_EQ(r->payments[0].label, "Sk");
  EXPECT_EQ(r->payments[1].slot, 16);
  EXPECT_EQ(r->payments[1].label, "EUR");
}

TEST(Receipt, RefusesMalformedLines) {
  const std::string esc = "\x1b";
  struct Case {
    char opening;
    std::string body;
    const char* error;
  };
  // Each body breaks one rule, and the test requires the exact error text; the 'V' opening shows
  // that items are accepted only in a receipt opened with 'b'.
  const Case cases[] = {
      {'b', "A" + esc + "1 1.2.3 EUR\r\n", "item price not a number"},
      {'b', "A" + esc + "1 -1.00 EUR\r\n", "item sign does not match its code"},
      {'b', "A" + esc + "4 -1.00 EUR\r\n", "negative item without kind"},
      {'b', "A" + esc + "1 1.00 EUR", "item line not ended"},
      {'b', esc + "P0 1.00 EUR\r\n", "payment slot out of range"},
      {'b', esc + "Y", "unknown line ESC Y"},
      {'b', std::string(70, 'x') + esc + "1 1.00 EUR\r\n", "item text too long"},
      {'V', "A" + esc + "1 1.00 EUR\r\n", "item outside a receipt"},
      {'b', esc + "k 1.00 EUR\r\nleft over", "text after the last line"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(parseReceipt(c.opening, c.body, &error)) << c.error;
    EXPECT_EQ(error, c.error);
  }
}

TEST(Receipt, Amounts) {
  struct Case {
    const char* text;
    std::optional<int64_t> cents;
  };
  // A comma works as the decimal point, leading spaces are skipped, a missing integer part is
  // allowed and a single decimal means tenths (".5" gives 50); three decimals, an empty text, a
  // bare sign, an exponent and thirteen digits are refused.
  const Case cases[] = {{"1.20", 120}, {"  -2.5", -250}, {"100", 10000}, {"0,05", 5}, {".5", 50},
                        {"1.234", std::nullopt}, {"", std::nullopt}, {"-", std::nullopt}, {"1e3", std::nullopt},
                        {"9999999999999", std::nullopt}};
  for (const Case& c : cases) EXPECT_EQ(parseCents(c.text), c.cents) << c.text;
}
