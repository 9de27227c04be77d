#include "fiscal/change_log_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Plays a module that has `log` to send: each read returns what a real read
// of n bytes would (the rest of the log, cut at n), or nothing after the end.
struct FakeModule {
  std::string log;
  size_t sent = 0;
  std::vector<int> reads;
  int operator()(std::string& text, int n) {
    text = log.substr(std::min(sent, log.size()), static_cast<size_t>(n));
    sent += text.size();
    reads.push_back(static_cast<int>(text.size()));
    return static_cast<int>(text.size());
  }
};

TEST(ReadChangeLog, StopsAtTheFirstShortPiece) {
  struct Case {
    size_t length;
    std::vector<int> reads;
  } cases[] = {
      {25, {10, 10, 5}},
      {20, {10, 10, 0}},  // the last read waits for the time-out
      {0, {0}},
      {9, {9}},
  };
  for (const auto& c : cases) {
    FakeModule m;
    for (size_t i = 0; i < c.length; ++i) m.log += static_cast<char>('a' + i % 26);
    const std::string log = ReadChangeLog(std::ref(m));
    EXPECT_EQ(log, m.log) << c.length;
    EXPECT_EQ(m.reads, c.reads) << c.length;
  }
}

TEST(ReadChangeLog, KeepsBinaryBytesAndEndsAtTheCapOfAnEndlessSender) {
  FakeModule m;
  m.log = std::string("\x00\x01\xFF", 3) + std::string(7, '\n') + "abc";
  EXPECT_EQ(ReadChangeLog(std::ref(m)), m.log);

  int calls = 0;
  auto endless = [&](std::string& t, int n) {
    ++calls;
    t.assign(static_cast<size_t>(n), 'x');
    return n;
  };
  EXPECT_EQ(ReadChangeLog(endless, 95).size(), 95u);
  EXPECT_EQ(calls, 10);
}

}  // namespace
