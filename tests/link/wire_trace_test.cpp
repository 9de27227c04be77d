// The wire trace: its lines, its runs per direction, its rotation, the
// passwords it leaves out and the mode of its files.
#include "link/wire_trace.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::vector<std::string> Lines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

// "<ms>.<frac> <dir> <hex...>" -> (time, "<dir> <hex...>")
std::pair<double, std::string> Split(const std::string& line) {
  const size_t space = line.find(' ');
  return {std::stod(line.substr(0, space)), line.substr(space + 1)};
}

class WireTraceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("kr-trace-" + std::to_string(::getpid()));
    fs::remove_all(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  std::string File() const { return (dir / "sub" / "wire.log").string(); }
  fs::path dir;
};

TEST_F(WireTraceTest, OneLinePerDirectionChangeWithItsTimeAndBytesInHex) {
  const uint8_t id[] = {0x1B, 'i'};
  EXPECT_EQ(WireTraceLine(1234567, WireWay::Tx, id, 2), "1234.567 TX 1B 69");
  EXPECT_EQ(WireTraceLine(5, WireWay::Rx, nullptr, 0), "0.005 RX");

  {
    WireTrace trace(File());  // the folder is created
    ASSERT_TRUE(trace.ok());
    const uint8_t a[] = {0x00, 0xFF}, b[] = {0x10}, c[] = {0xAB, 0xCD}, d[] = {0x7F};
    trace.Record(WireWay::Tx, a, 2);
    trace.Record(WireWay::Tx, b, 1);
    trace.Record(WireWay::Rx, c, 2);
    trace.Record(WireWay::Rx, c, 0);
    trace.Record(WireWay::Tx, d, 1);
    EXPECT_EQ(Lines(File()).size(), 2u);  // the last run waits for its end
  }  // destruction writes it
  const std::vector<std::string> lines = Lines(File());
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(Split(lines[0]).second, "TX 00 FF 10");
  EXPECT_EQ(Split(lines[1]).second, "RX AB CD");
  EXPECT_EQ(Split(lines[2]).second, "TX 7F");
  EXPECT_LE(Split(lines[0]).first, Split(lines[1]).first);
  EXPECT_LE(Split(lines[1]).first, Split(lines[2]).first);

  // A long run is cut into bounded lines; a new trace appends.
  WireTrace again(File());
  std::vector<uint8_t> big(WireTrace::kMaxRunBytes * 2 + 10, 0x55);
  again.Record(WireWay::Rx, big.data(), big.size());
  again.Flush();
  const std::vector<std::string> more = Lines(File());
  ASSERT_EQ(more.size(), 6u);
  EXPECT_EQ(more[3].size(), more[4].size());
  EXPECT_EQ(std::count(more[5].begin(), more[5].end(), ' '), 1 + 10);
}

TEST_F(WireTraceTest, RotatesBeforeTheFileGrowsPastItsLimit) {
  const uint64_t limit = 200;
  std::vector<std::string> written;
  {
    WireTrace trace(File(), limit);
    for (uint8_t i = 0; i < 20; ++i) {
      const uint8_t bytes[] = {i, i, i, i};
      trace.Record(i % 2 ? WireWay::Rx : WireWay::Tx, bytes, sizeof bytes);
    }
  }
  EXPECT_LE(fs::file_size(File()), limit);
  ASSERT_TRUE(fs::exists(File() + ".1"));
  EXPECT_LE(fs::file_size(File() + ".1"), limit);
  // The newest lines are in the file, the ones before them in ".1", none twice.
  std::vector<std::string> all = Lines(File() + ".1");
  for (const std::string& l : Lines(File())) all.push_back(l);
  ASSERT_FALSE(all.empty());
  EXPECT_EQ(Split(all.back()).second, "RX 13 13 13 13");
  for (size_t i = 1; i < all.size(); ++i) {
    const std::string prev = Split(all[i - 1]).second, cur = Split(all[i]).second;
    EXPECT_EQ(std::stoi(cur.substr(3, 2), nullptr, 16), std::stoi(prev.substr(3, 2), nullptr, 16) + 1);
  }
}


std::vector<uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

unsigned ModeOf(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0xFFFF;
}

TEST(SecretMask, PasswordsBecomeTheirLengthEverythingElsePasses) {
  const std::string big(SecretMask::kMaxSecretBytes + 2, 'x');
  struct Case {
    const char* name;
    std::string in;
    std::string out;
  } cases[] = {
      {"unlock", "\x1B#JN8264XD\r\n", " 1B 23 <heslo: 8 bajtov> 0D 0A"},
      {"master reset", "\x1B~MR5100KB\r\n", " 1B 7E <heslo: 8 bajtov> 0D 0A"},
      {"blocks follow at once", "\x1B#AB\r\n\x1BS", " 1B 23 <heslo: 2 bajtov> 0D 0A 1B 53"},
      {"CR alone is part of it", "\x1B#a\rb\r\n", " 1B 23 <heslo: 3 bajtov> 0D 0A"},
      {"empty", "\x1B#\r\n", " 1B 23 <heslo: 0 bajtov> 0D 0A"},
      {"cut short: still a password", "\x1B~secr", " 1B 7E <heslo: 4 bajtov>"},
      {"ESC ESC #", "\x1B\x1B#pw\r\n", " 1B 1B 23 <heslo: 2 bajtov> 0D 0A"},
      {"other commands pass", "\x1Bi\x1B+d10\r\n#~\r\n", " 1B 69 1B 2B 64 31 30 0D 0A 23 7E 0D 0A"},
      {"a clock command", "\x1Bt11111\r", " 1B 74 31 31 31 31 31 0D"},
      // Data that merely holds ESC # with no CR LF in reach is not hidden...
      {"too long for a password", "\x1B#" + big + "\r\n",
       " 1B 23" + [&] { std::string h; for (size_t i = 0; i < big.size(); ++i) h += " 78"; return h; }() + " 0D 0A"},
      // ...but a real password inside it still is.
      {"a password inside long data", "\x1B#" + std::string(SecretMask::kMaxSecretBytes, 'y') + "\x1B~pw\r\n" + "zz",
       " 1B 23" + [&] { std::string h; for (size_t i = 0; i < SecretMask::kMaxSecretBytes; ++i) h += " 79"; return h; }() +
           " 1B 7E <heslo: 2 bajtov> 0D 0A 7A 7A"},
  };
  for (const Case& c : cases) {
    const std::vector<uint8_t> in = Bytes(c.in);
    EXPECT_EQ(MaskedTraceHex(in.data(), in.size()), c.out) << c.name;
  }
}

// Whatever the bytes, every one comes out once, in order: as itself or inside a password's count.
TEST(SecretMask, NoByteIsLostOrAddedOnAnyStream) {
  struct Collect : SecretMask::Sink {
    std::vector<int> out;  // -1 per masked byte
    void Byte(uint8_t b) override { out.push_back(b); }
    void Masked(size_t count) override { out.insert(out.end(), count, -1); }
  };
  // Few symbols, so frames, false starts and over-long ones all occur.
  const uint8_t alphabet[] = {0x1B, '#', '~', '\r', '\n', 'a', 0x00, 0xFF};
  uint32_t state = 12345;
  auto next = [&] { return state = state * 1103515245u + 12345u, (state >> 16) & 0x7FFF; };
  for (int round = 0; round < 200; ++round) {
    std::vector<uint8_t> in(next() % 2000);
    const bool longRuns = round % 2;  // stretches of 'a' reach past the password limit
    for (uint8_t& b : in) b = longRuns && next() % 4 ? 'a' : alphabet[next() % sizeof alphabet];
    SecretMask mask;
    Collect c;
    for (uint8_t b : in) mask.Feed(b, c);
    mask.Finish(c);
    ASSERT_EQ(c.out.size(), in.size()) << round;
    for (size_t i = 0; i < in.size(); ++i)
      if (c.out[i] != -1) { ASSERT_EQ(c.out[i], in[i]) << round << " at " << i; }
  }
}

TEST_F(WireTraceTest, APasswordIsMaskedInBothDirectionsHoweverItArrives) {
  {
    WireTrace trace(File());
    // A paced write hands the port one byte at a time.
    for (uint8_t b : Bytes("\x1B#JN8264XD\r\n")) trace.Record(WireWay::Tx, &b, 1);
    const std::vector<uint8_t> ack = {0x06};
    trace.Record(WireWay::Rx, ack.data(), ack.size());
    // A line that echoes the command back.
    const std::vector<uint8_t> echo = Bytes("\x1B~MR5100KB\r\n");
    trace.Record(WireWay::Rx, echo.data(), 5);
    trace.Record(WireWay::Rx, echo.data() + 5, echo.size() - 5);
    // A password interrupted by the other direction keeps its place in its own.
    const std::vector<uint8_t> head = Bytes("\x1B#AB"), tail = Bytes("CD\r\n");
    trace.Record(WireWay::Tx, head.data(), head.size());
    trace.Record(WireWay::Rx, ack.data(), ack.size());
    trace.Record(WireWay::Tx, tail.data(), tail.size());
  }
  std::vector<std::string> lines;
  for (const std::string& l : Lines(File())) lines.push_back(Split(l).second);
  EXPECT_EQ(lines, (std::vector<std::string>{"TX 1B 23 <heslo: 8 bajtov> 0D 0A",
                                             "RX 06 1B 7E <heslo: 8 bajtov> 0D 0A", "TX 1B 23", "RX 06",
                                             "TX <heslo: 4 bajtov> 0D 0A"}));
  const std::string all = [&] { std::string a; for (const auto& l : lines) a += l; return a; }();
  for (const char* secret : {"JN8264XD", "4A 4E 38", "MR5100KB", "4D 52 35", "41 42", "43 44"})
    EXPECT_EQ(all.find(secret), std::string::npos) << secret;
}

TEST_F(WireTraceTest, TheTraceAndItsRotationAreTheOwnersOnly) {
  const mode_t previous = ::umask(0);  // whatever the user's umask, the files are private
  {
    WireTrace trace(File(), 64);
    ASSERT_TRUE(trace.ok());
    for (uint8_t i = 0; i < 10; ++i) trace.Record(i % 2 ? WireWay::Rx : WireWay::Tx, &i, 1);
  }
  ::umask(previous);
  EXPECT_EQ(ModeOf(File()), 0600u);
  ASSERT_TRUE(fs::exists(File() + ".1"));
  EXPECT_EQ(ModeOf(File() + ".1"), 0600u);
  EXPECT_EQ(ModeOf((dir / "sub").string()), 0700u);

  // A trace an older version left readable is made private before it grows.
  std::filesystem::permissions(File(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                           fs::perms::others_read);
  WireTrace again(File());
  EXPECT_TRUE(again.ok());
  EXPECT_EQ(ModeOf(File()), 0600u);
}

}  // namespace
