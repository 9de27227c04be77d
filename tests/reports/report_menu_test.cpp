// The report menu's commands and how a text reply becomes the box's text.
#include <gtest/gtest.h>

#include "reports/report_menu.h"

// Pins each command's exact bytes and each query's rest limit; the 1000-byte Info limit is the one
// that cuts the long rest in the text-query job test.
TEST(ReportMenu, CommandsByteForByte) {
  EXPECT_EQ(std::string(kDailyClosingCommand), std::string("\x1B\x64\x59\x65\x73"));
  EXPECT_EQ(std::string(kXReportCommand), std::string("\x1B\x78"));
  EXPECT_EQ(std::string(kLastClosingCommand), std::string("\x1B\x44"));
  EXPECT_EQ(std::string(kLastReceiptCommand), std::string("\x1B\x63"));
  EXPECT_EQ(TextQueryCommand(TextQuery::Info), std::string("\x1B\x49"));
  EXPECT_EQ(TextQueryCommand(TextQuery::LastDocument), std::string("\x1B\x51"));
  EXPECT_EQ(TextQueryRestLimit(TextQuery::Info), 1000u);
  EXPECT_EQ(TextQueryRestLimit(TextQuery::LastDocument), 10000u);
}

TEST(ReportMenu, TextReplyParts) {
  struct Case {
    const char* what;
    TextQuery query;
    std::string prefix, rest;
    bool recode;
    std::string text;
  };
  // LastDocument drops the prefix's CR LF whether or not a rest follows, while Info keeps it; each
  // part ends at its first zero byte, and a LastDocument prefix cut to one byte contributes
  // nothing.
  const Case cases[] = {
      {"info appends the rest", TextQuery::Info, "INFO FM \r\n", "Verzia 1\r\n", false, "INFO FM \r\nVerzia 1\r\n"},
      {"last document drops the prefix's line end", TextQuery::LastDocument, "DOC00038\r\n", "\r\nBLOK\r\n", false,
       "DOC00038\r\nBLOK\r\n"},
      {"ten bytes and nothing after", TextQuery::LastDocument, "DOC00038\r\n", "", false, "DOC00038"},
      {"ten bytes and nothing after (info)", TextQuery::Info, "DOC00038\r\n", "", false, "DOC00038\r\n"},
      {"a zero ends each part", TextQuery::Info, std::string("INFO\0XXXXX", 10), std::string("ab\0cd", 5), false,
       "INFOab"},
      {"last document with a short first part", TextQuery::LastDocument, std::string("D\0XXXXXXXX", 10), "x", false,
       "x"},
      // 852: 0xB5 is Á, 0xA6 is Ž; in 1250 they are 0xC1 and 0x8E.
      {"recoding on", TextQuery::Info, "\xB5\xA6        ", "\xB5", true, "\xC1\x8E        \xC1"},
      {"recoding off", TextQuery::Info, "\xB5\xA6        ", "\xB5", false, "\xB5\xA6        \xB5"},
  };
  // The recode flag applies to both parts: the prefix and the rest are recoded alike.
  for (const Case& c : cases)
    EXPECT_EQ(AssembleTextReply(c.query, c.prefix, c.rest, c.recode), c.text) << c.what;
}
