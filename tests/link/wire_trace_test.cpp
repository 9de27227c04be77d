// The wire trace: its lines, its runs per direction and its rotation.
#include "link/wire_trace.h"

#include <gtest/gtest.h>
#include <unistd.h>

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

}  // namespace
