// The command line's pieces that need no module: options, the password
// line, the console's status texts.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "service/cli_options.h"
#include "service/console_messages.h"
#include "service/password_input.h"

namespace {

// Flushes and rewinds first, so bytes still buffered by the writer reach the file and reading
// starts at offset zero; every byte up to end of file is returned, escape bytes included.
std::string Contents(std::FILE* f) {
  std::fflush(f);
  std::rewind(f);
  std::string s;
  for (int c; (c = std::fgetc(f)) != EOF;) s.push_back(static_cast<char>(c));
  return s;
}

// Only a double-dash argument turns command-line mode on: slash switches and single-dash toolkit
// options such as -platform leave it off. A value follows its option either after = or as the next
// argument.
TEST(CliOptions, GnuStyleOnlyAndValuesInlineOrNext) {
  EXPECT_FALSE(IsCommandLineMode({"/setup", "/expert6100"}));
  EXPECT_FALSE(IsCommandLineMode({"-platform", "offscreen"}));
  EXPECT_TRUE(IsCommandLineMode({"/setup", "--identify"}));

  std::string error;
  const auto o = ParseCliOptions({"--restore=img.bin", "--port", "/dev/ttyUSB0", "--baud=57600"}, &error);
  ASSERT_TRUE(o) << error;
  EXPECT_EQ(o->action, CliAction::Restore);
  EXPECT_EQ(o->file, "img.bin");
  EXPECT_EQ(o->port, "/dev/ttyUSB0");
  EXPECT_EQ(o->baud, 57600);
  EXPECT_EQ(o->passwordFile, "-");  // standard input

  // Each line must fail with a non-empty error: no action, a value on a flag, an empty inline
  // value, two actions, an option taken as a value, --restore with neither a file nor --only, a
  // blank or misplaced --only, and --force-origin on a backup.
  const std::vector<std::vector<std::string>> wrong = {
      {},
      {"--identify=yes"},
      {"--backup="},
      {"--json", "--backup", "b.bin"},
      {"--password-file", "p", "--identify"},
      {"--compare", "a.bin", "--restore", "b.bin"},
      // An option is never the value of the one before it.
      {"--backup", "--json", "--port", "/dev/ttyS0"},
      {"--identify", "--port", "--json"},
      {"--restore", "a.bin", "--password-file", "--port", "/dev/ttyS0"},
      // Without a file, --restore writes named fields of the compared one only.
      {"--restore"},
      {"--compare", "a.bin", "--restore"},
      {"--compare", "a.bin", "--only", ",", "--restore"},
      {"--identify", "--only", "DPH / Zaokrúhlovanie"},
      {"--backup", "b.bin", "--force-origin"},
  };
  for (const auto& args : wrong) {
    error.clear();
    // The first argument is streamed so that a failing case can be told apart.
    EXPECT_FALSE(ParseCliOptions(args, &error)) << (args.empty() ? "" : args.front());
    EXPECT_FALSE(error.empty());
  }
  // The fields of the compared file, in either order of the options.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--compare", "a.bin", "--only", "A / B, C", "--restore"},
        std::vector<std::string>{"--restore", "--compare=a.bin", "--only=A / B,C"},
        std::vector<std::string>{"--restore", "a.bin", "--only", "A / B,C"}}) {
    // The file comes from --compare or from --restore. --only is split at commas, and the spaces
    // around each name are trimmed, so "A / B, C" gives "A / B" and "C".
    const auto chosen = ParseCliOptions(args, &error);
    ASSERT_TRUE(chosen) << error;
    EXPECT_EQ(chosen->action, CliAction::Restore);
    EXPECT_EQ(chosen->file, "a.bin");
    EXPECT_EQ(chosen->only, (std::vector<std::string>{"A / B", "C"}));
  }
  // --help wins over everything else on the line.
  EXPECT_EQ(ParseCliOptions({"--backup", "b.bin", "--help"}, &error)->action, CliAction::Help);
  // A file whose name starts with "--" is still reachable, inline.
  EXPECT_EQ(ParseCliOptions({"--backup=--json"}, &error)->file, "--json");
}

// Only the first line is kept, with its LF or CRLF cut and a leading space kept. An empty input
// gives nullopt, and 1000 bytes are cut to kMaxPasswordBytes.
TEST(PasswordInput, TheFirstLineWithoutItsLineEnd) {
  const struct {
    std::string input;
    std::optional<std::string> password;
  } cases[] = {
      {"JN8264XD\n", "JN8264XD"},
      {"JN8264XD\r\nsecond line\n", "JN8264XD"},
      {"JN8264XD", "JN8264XD"},
      {" JN8264XD\n", " JN8264XD"},  // compared exactly, as the window does
      {"", std::nullopt},
      {std::string(1000, 'x'), std::string(kMaxPasswordBytes, 'x')},
  };
  for (const auto& c : cases) {
    std::FILE* f = std::tmpfile();
    ASSERT_NE(f, nullptr);
    std::fwrite(c.input.data(), 1, c.input.size(), f);
    std::rewind(f);
    EXPECT_EQ(ReadPasswordLine(f), c.password) << c.input.substr(0, 20);
    std::fclose(f);
  }
}

// A mode is refused exactly when the group or others read bit is set; 0620 has only a group write
// bit and is accepted.
TEST(PasswordInput, AFileOtherUsersMayReadIsRefused) {
  const struct {
    unsigned mode;
    bool refused;
  } cases[] = {{0600, false}, {0400, false}, {0620, false}, {0700, false},
               {0640, true},  {0604, true},  {0644, true},  {0444, true}};
  for (const auto& c : cases) {
    // 0100000 is the regular-file type bit of st_mode, so only the permission bits vary.
    const std::string why = PasswordFileModeRefusal("/home/t/heslo", 0100000 | c.mode);
    EXPECT_EQ(!why.empty(), c.refused) << std::oct << c.mode;
    if (c.refused) {
      char octal[8];
      // For 0640 this gives "0640", which the message must hold in parentheses; the message must
      // also begin with the path.
      std::snprintf(octal, sizeof octal, "%04o", c.mode);
      EXPECT_NE(why.find(std::string("(práva ") + octal + ")"), std::string::npos) << why;
      EXPECT_EQ(why.rfind("/home/t/heslo: súbor s heslom môžu čítať aj iní používatelia", 0), 0u) << why;
    }
  }
}

// On a terminal each progress text starts with a carriage return and ends with
// erase-to-end-of-line, so the next one overwrites it, and an error first ends that line. Into a
// pipe only the error is written.
TEST(ConsoleMessages, ProgressRewritesOneLineOnATerminalOnly) {
  std::FILE* tty = std::tmpfile();
  {
    ConsoleMessages console(tty, true);
    console.ShowProgress("Stahování 1 z 63 pakety...");
    console.ShowProgress("Stahování 2 z 63 pakety...");
    console.ShowError("Chyba stahovania!");
  }
  EXPECT_EQ(Contents(tty),
            "\rStahování 1 z 63 pakety...\x1b[K\rStahování 2 z 63 pakety...\x1b[K\nChyba stahovania!\n");
  std::fclose(tty);

  std::FILE* pipe = std::tmpfile();
  {
    ConsoleMessages console(pipe, false);
    console.ShowProgress("Zápis 1 z 63 pakety");
    console.ShowInfo("Zápis v poriadku");
    console.ShowError("! Chyba zápisu !");
  }
  EXPECT_EQ(Contents(pipe), "! Chyba zápisu !\n");
  std::fclose(pipe);
}

}  // namespace

// Dates are year-month-day with dashes or day.month.year with dots, checked against the calendar
// so a leap day exists only in a leap year. --from and --to are accepted with --journal-export but
// not with --journal-list, and the export needs a file that is not an option.
TEST(CliJournalOptions, DatesAndWhereTheyBelong) {
  using D = prom::CalendarDate;
  const struct {
    const char* text;
    std::optional<D> date;
  } dates[] = {{"2025-03-05", D{2025, 3, 5}}, {"5.3.2025", D{2025, 3, 5}}, {"29.2.2024", D{2024, 2, 29}},
               {"29.2.2025", std::nullopt},   {"2025-13-01", std::nullopt}, {"2025/03/05", std::nullopt},
               {"5.3.2025x", std::nullopt},   {"", std::nullopt},           {"2025-03", std::nullopt}};
  for (const auto& c : dates) EXPECT_EQ(ParseCliDate(c.text), c.date) << c.text;

  std::string error;
  const auto o = ParseCliOptions({"--journal-export", "out.txt", "--from=1.3.2025", "--to", "2025-03-31"}, &error);
  ASSERT_TRUE(o) << error;
  EXPECT_EQ(o->action, CliAction::JournalExport);
  EXPECT_EQ(o->file, "out.txt");
  EXPECT_EQ(o->from, (D{2025, 3, 1}));
  EXPECT_EQ(o->to, (D{2025, 3, 31}));
  EXPECT_TRUE(ParseCliOptions({"--journal-list", "--json"}, &error));
  for (const std::vector<std::string>& wrong :
       {std::vector<std::string>{"--journal-export"}, {"--journal-export", "--json"}, {"--journal-list", "--to", "1.1.2025"},
        {"--journal-export", "x", "--json"}, {"--journal-list", "--identify"}})
    EXPECT_FALSE(ParseCliOptions(wrong, &error)) << wrong[0];
}
