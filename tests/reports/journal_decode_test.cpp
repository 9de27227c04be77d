/*
 * Checks the pure helpers behind the journal reader. Header records are decoded big-endian into a
 * JournalHeader, and record indexes map to 512-byte block addresses with two 256-byte records per
 * block. Byte ranges become whole-block reads capped at 2048 blocks, and each block is trimmed
 * back to the bytes inside the range. It also checks how journal text is finished for display:
 * line breaks become CRLF, bytes are recoded from code page 852 only on request, and the print
 * command is built from a date and a number.
 */
#include <gtest/gtest.h>

#include <string>

#include "reports/journal_header.h"
#include "reports/journal_print.h"
#include "reports/journal_text.h"
#include "reports/journal_records.h"

TEST(JournalHeaderDecode, TakesEveryFieldBigEndian) {
  HeaderFields f;
  f.mark = 1;
  f.number = 0x01020304;
  f.start = 0xFFFFFFF0;
  f.end = 0x000186A0;
  f.first = 0xBEEF;
  f.last = 0x0102;
  // Only the date is left at its default, and the decoded date is 5 March 2010. The start
  // 0xFFFFFFF0 must come back as a large positive value, and the end 0x000186A0 as 100000.
  const JournalHeader h = DecodeJournalHeader(HeaderRecord(f));
  EXPECT_TRUE(h.lastRecord);
  EXPECT_EQ(h.number, 0x01020304);
  EXPECT_EQ(h.date, (prom::CalendarDate{2010, 3, 5}));
  EXPECT_EQ(h.textStart, 0xFFFFFFF0LL);  // unsigned, never negative
  EXPECT_EQ(h.textEnd, 100000);
  EXPECT_EQ(h.firstDocument, 0xBEEF);
  EXPECT_EQ(h.lastAccount, 0x0102);
  EXPECT_EQ(h.recordIndex, 0);
}

TEST(JournalHeaderDecode, MarkIsExactlyOneAndBadDatesAreNull) {
  // Any mark other than exactly 1, including 0xFF, leaves lastRecord false.
  for (uint8_t mark : {0, 2, 0xFF}) {
    HeaderFields f;
    f.mark = mark;
    EXPECT_FALSE(DecodeJournalHeader(HeaderRecord(f)).lastRecord) << int(mark);
  }
  HeaderFields bad;
  const uint8_t feb29[4] = {0x20, 0x99, 0x02, 0x29};
  std::memcpy(bad.date, feb29, 4);
  // These date bytes are expected to decode to a null date rather than to some nearby day.
  EXPECT_TRUE(DecodeJournalHeader(HeaderRecord(bad)).date.isNull());
  // A short record decodes what it holds and leaves the rest zero.
  const std::vector<uint8_t> shortRecord{1, 0, 0, 0, 9};
  const JournalHeader h = DecodeJournalHeader(shortRecord);
  EXPECT_TRUE(h.lastRecord);
  EXPECT_EQ(h.number, 9);
  EXPECT_EQ(h.textEnd, 0);
}

TEST(JournalRecordAddress, BlockAndHalfOfARecord) {
  // Record 5 lies in block 2 (5 / 2 = 2, times 512 = 0x400) at half 256, and record 4 at half 0.
  // Record 16777215 gives 8388607 * 512 = 0xFFFFFE00, while 16777216 would need 2^32 and so has no
  // address.
  EXPECT_EQ(journal::BlockAddressOfRecord(0), 0u);
  EXPECT_EQ(journal::BlockAddressOfRecord(5), 0x400u);
  EXPECT_EQ(journal::RecordOffsetInBlock(5), 256u);
  EXPECT_EQ(journal::RecordOffsetInBlock(4), 0u);
  EXPECT_EQ(journal::BlockAddressOfRecord(50000), 25000u * 512);
  EXPECT_EQ(journal::BlockAddressOfRecord(-1), std::nullopt);
  // The last block of the 32-bit address space, and one past it.
  EXPECT_EQ(journal::BlockAddressOfRecord(16777215), 0xFFFFFE00u);
  EXPECT_EQ(journal::BlockAddressOfRecord(16777216), std::nullopt);
  EXPECT_EQ(journal::kSearchRecordLimit, 50000);
}

TEST(JournalTextRange, BlocksOfARange) {
  struct Case {
    int64_t start, end;
    bool ok;
    uint32_t first, count;
  } cases[] = {
      {0x1F0, 0x410, true, 0x000, 3},
      {0x200, 0x400, true, 0x200, 1},
      {0x200, 0x401, true, 0x200, 2},
      {0x300, 0x300, true, 0x200, 1},  // empty but inside a block: still read, shows nothing
      {0x400, 0x200, false, 0, 0},     // end rounded up not above start rounded down
      {0x400, 0x400, false, 0, 0},
      {0, 2048 * 512, true, 0, 2048},
      {0, 2048 * 512 + 1, false, 0, 0},  // more than 1 MiB: refused
      {0xFFFFFF00, 0xFFFFFFFF, false, 0, 0},  // end rounds up past 32 bits
      {-1, 10, false, 0, 0},
  };
  // The start rounds down and the end rounds up to 512, and the count is their difference in
  // blocks. For example, 0x1F0..0x410 becomes 0x000..0x600, which is 3 blocks. A zero count, more
  // than 2048 blocks, an end past 32 bits and a negative start are all refused.
  for (const Case& c : cases) {
    const auto r = journal::TextBlocksOf(c.start, c.end);
    ASSERT_EQ(r.has_value(), c.ok) << c.start << ".." << c.end;
    if (!r) continue;
    EXPECT_EQ(r->first, c.first);
    EXPECT_EQ(r->count, c.count);
  }
}

TEST(JournalTextRange, BytesOfEachBlockInsideTheRange) {
  const auto r = *journal::TextBlocksOf(0x1F0, 0x410);
  std::vector<uint8_t> block(512);
  // The first block gives only 0x1F0..0x200, which is 0x10 bytes from offset 0x1F0. The middle
  // block gives all 512 bytes, the last gives 0x400..0x410 from its start, and a block past the
  // range gives nothing.
  EXPECT_EQ(journal::TextBytesInBlock(r, 0x000, block).size(), 0x10u);
  EXPECT_EQ(journal::TextBytesInBlock(r, 0x000, block).data(), block.data() + 0x1F0);
  EXPECT_EQ(journal::TextBytesInBlock(r, 0x200, block).size(), 512u);
  EXPECT_EQ(journal::TextBytesInBlock(r, 0x400, block).size(), 0x10u);
  EXPECT_EQ(journal::TextBytesInBlock(r, 0x400, block).data(), block.data());
  EXPECT_TRUE(journal::TextBytesInBlock(r, 0x600, block).empty());
}

TEST(JournalTextLines, LineBreaksBecomeCrLfAndTheTextEndsWithOne) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"", ""},
      {"ab", "ab\r\n"},
      {"ab\r\n", "ab\r\n"},
      {"a\rb\nc\r\nd", "a\r\nb\r\nc\r\nd\r\n"},
      {"a\n\nb", "a\r\n\r\nb\r\n"},
      {"~27~x~0~", "~27~x~0~\r\n"},
  };
  // A lone CR, a lone LF and a CRLF each become one CRLF, so an empty line survives, and any
  // non-empty text gets a closing CRLF. Empty text stays empty, and the tilde escapes are left as
  // they are.
  for (const Case& c : cases) EXPECT_EQ(journal::TextLines(c.in), c.out) << c.in;
}

TEST(JournalTextCodePage, ConvertsOnlyWhileRecodingAndKeepsTheRestAfterAnUnmappableByte) {
  // 852: 0xA0 á, 0xE7 š, 0xC9 a box corner that 1250 cannot hold.
  const std::string device = "\xA0\xE7\xC9x";
  EXPECT_EQ(journal::TextFromDeviceCodePage(device, false), device);
  // Without recoding the bytes pass through untouched. With recoding, the byte 0xC9 that has no
  // mapping is written as its decimal value between tildes, and the x after it is still converted.
  EXPECT_EQ(journal::TextFromDeviceCodePage(device, true), "\xE1\x9A~201~x");
}

TEST(JournalPrint, DateNumberAndCrLf) {
  // The command is ESC CB, the date as eight digits, the number in decimal without padding, then
  // CRLF. A default date yields the digits shown, and the full 32-bit maximum is printed whole.
  EXPECT_EQ(JournalPrintCommand({2010, 3, 5}, 7), std::string("\x1B" "CB" "20100305" "7" "\r\n"));
  EXPECT_EQ(JournalPrintCommand({}, 0), std::string("\x1B" "CB" "18991230" "0" "\r\n"));
  EXPECT_EQ(JournalPrintCommand({2024, 12, 31}, 4294967295LL),
            std::string("\x1B" "CB" "20241231" "4294967295" "\r\n"));
}
