#include "model/text_packing.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

constexpr uint8_t kFill = 0xEE;  // shows which record bytes packing left alone

struct PackCase {
  const char* text;
  size_t width;
  Bytes stored;  // record prefix written, terminator included
  uint16_t count;
};

void PrintTo(const PackCase& c, std::ostream* os) { *os << '"' << c.text << "\" in " << c.width; }

class PackOk : public ::testing::TestWithParam<PackCase> {};

TEST_P(PackOk, StoresBytesTerminatorAndCountAndLeavesTheRest) {
  const PackCase& c = GetParam();
  Bytes record(c.width, kFill);
  uint16_t count = 0xBEEF;
  ASSERT_TRUE(TextToEtxRecordCounted(c.text, record, &count));
  EXPECT_EQ(count, c.count);
  EXPECT_EQ(Bytes(record.begin(), record.begin() + c.stored.size()), c.stored);
  for (size_t i = c.stored.size(); i < c.width; ++i) EXPECT_EQ(record[i], kFill) << "byte " << i;

  // The zero variant stores the same bytes with 0 in the terminator's place.
  Bytes zero(c.width, kFill);
  ASSERT_TRUE(TextToZeroRecord(c.text, zero));
  Bytes expectZero = c.stored;
  expectZero.back() = 0;
  EXPECT_EQ(Bytes(zero.begin(), zero.begin() + expectZero.size()), expectZero);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PackOk,
    ::testing::Values(
        PackCase{"AB~27~C", 16, {0x41, 0x42, 0x1B, 0x43, 0x03}, 4},
        PackCase{"", 16, {0x03}, 0},
        PackCase{"~007~", 16, {0x07, 0x03}, 1},         // leading zeros accepted
        PackCase{"~00000255~", 16, {0xFF, 0x03}, 1},    // eight characters between the tildes
        PackCase{"~0~", 4, {0x00, 0x03}, 1},
        PackCase{"ABC", 4, {'A', 'B', 'C', 0x03}, 3},   // W - 1 bytes: terminator in the last byte
        PackCase{"AB~27~", 4, {'A', 'B', 0x1B, 0x03}, 3},  // an escape is one byte of capacity
        PackCase{"", 1, {0x03}, 0}));

// A text cut without a word was written as if whole ("Zápis v poriadku") and lost for good.
TEST(TextPacking, ATextLongerThanTheRecordIsRefusedNotCut) {
  struct Case {
    const char* text;
    size_t width;
    std::optional<size_t> length;
  } cases[] = {
      {"ABCD", 4, 4},  // W bytes: one too many for the terminator
      {"ABCDEFGH", 4, 8},
      {"AB~27~C", 4, 4},
      {"x", 1, 1},
      {"ABCD~bad", 4, std::nullopt},  // the whole text is read, its escapes too
  };
  for (const Case& c : cases) {
    Bytes record(c.width, kFill);
    uint16_t count = 0xBEEF;
    EXPECT_FALSE(TextToEtxRecordCounted(c.text, record, &count)) << c.text;
    EXPECT_FALSE(TextToEtxRecord(c.text, record)) << c.text;
    EXPECT_FALSE(TextToZeroRecord(c.text, record)) << c.text;
    EXPECT_EQ(record, Bytes(c.width, kFill)) << c.text;
    EXPECT_EQ(count, 0xBEEF) << c.text;
    EXPECT_EQ(PackedLength(c.text), c.length) << c.text;
  }
  EXPECT_EQ(PackedLength("AB~27~C"), 4u);
  EXPECT_EQ(PackedLength(""), 0u);
}

TEST(TextPacking, MalformedEscapeFailsAndLeavesRecordUntouched) {
  for (const char* text : {"~7", "~300~", "~~", "~123456789~", "~256~", "~-1~", "~+1~", "~ 1~",
                           "~0x1~", "~1a~", "AB~", "~"}) {
    Bytes record(16, kFill);
    uint16_t count = 0xBEEF;
    EXPECT_FALSE(TextToEtxRecordCounted(text, record, &count)) << text;
    EXPECT_FALSE(TextToEtxRecord(text, record)) << text;
    EXPECT_FALSE(TextToZeroRecord(text, record)) << text;
    EXPECT_EQ(record, Bytes(16, kFill)) << text;
    EXPECT_EQ(count, 0xBEEF) << text;
  }
}

TEST(TextPacking, EmptyRecordCannotBePacked) {
  Bytes none;
  EXPECT_FALSE(TextToEtxRecord("", none));
  EXPECT_FALSE(TextToZeroRecord("A", none));
}

TEST(TextPacking, UnpackingEscapesNonPrintableBytesAndStopsAtTerminator) {
  struct Case {
    Bytes record;
    std::string etx, zero, bytes;
  };
  const Case cases[] = {
      {{0x41, 0x00, 0x42, 0x03}, "A~0~B", "A", "A~0~B~3~"},
      {{0x41, 0x03, 0x42, 0x00}, "A", "A~3~B", "A~3~B~0~"},
      {{'~', 0x7F, 0x1F, 0x1B, '\r', '\n', 0x80, 0xFF, 0x20},
       "~126~~127~~31~~27~\r\n\x80\xFF ", "~126~~127~~31~~27~\r\n\x80\xFF ",
       "~~127~~31~~27~\r\n\x80\xFF "},  // a stored "~" is an escape unless only read
      {{'A', 'B', 'C'}, "ABC", "ABC", "ABC"},  // no terminator: the whole record
      {{}, "", "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(EtxRecordToText(c.record), c.etx);
    EXPECT_EQ(ZeroRecordToText(c.record), c.zero);
    EXPECT_EQ(BytesToText(c.record), c.bytes);
  }
}

TEST(TextPacking, EveryByteSurvivesUnpackAndPack) {
  // Every byte but the terminator goes round unchanged, in both record kinds.
  for (const uint8_t terminator : {kEtx, uint8_t{0}}) {
    Bytes record;
    for (int b = 0; b < 256; ++b)
      if (b != terminator) record.push_back(static_cast<uint8_t>(b));
    record.push_back(terminator);
    const std::string text =
        terminator == kEtx ? EtxRecordToText(record) : ZeroRecordToText(record);
    Bytes back(record.size(), kFill);
    ASSERT_TRUE(terminator == kEtx ? TextToEtxRecord(text, back) : TextToZeroRecord(text, back));
    EXPECT_EQ(back, record);
  }

  // Stored tildes, alone or looking like an escape, come back as themselves.
  for (const Bytes& tilde : {Bytes{'A', '~', 'B', 0x03}, Bytes{'~', '6', '5', '~', 0x03},
                             Bytes{'~', '0', '~', 0x03}}) {
    Bytes back(8, kFill);
    ASSERT_TRUE(TextToEtxRecord(EtxRecordToText(tilde), back));
    EXPECT_EQ(Bytes(back.begin(), back.begin() + static_cast<long>(tilde.size())), tilde);
  }
  EXPECT_EQ(EtxRecordToText(Bytes{'A', '~', 'B', 0x03}), "A~126~B");
}

TEST(TextPacking, RecordWithoutTerminatorDoesNotFitWhenPackedBack) {
  const Bytes full{'A', 'B', 'C', 'D'};
  Bytes record = full;
  EXPECT_FALSE(TextToEtxRecord(EtxRecordToText(full), record));
  EXPECT_EQ(record, full);  // the pages put such a record back as it was read
}

TEST(MemoText, LinesGetCrLfEachAndSplitBack) {
  EXPECT_EQ(MemoLinesToText({"A", "B"}), "A\r\nB\r\n");
  EXPECT_EQ(MemoLinesToText({}), "");

  Bytes record(16, kFill);
  ASSERT_TRUE(TextToEtxRecord(MemoLinesToText({"A", "B"}), record));
  EXPECT_EQ(Bytes(record.begin(), record.begin() + 7), (Bytes{'A', '\r', '\n', 'B', '\r', '\n', 3}));

  struct Case {
    std::string text;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"A\r\nB\r\n", {"A", "B"}},  // the final CR LF gives no empty last line
      {"A\r\nB", {"A", "B"}},
      {"", {}},
      {"\r\n", {""}},
      {"A\r\n\r\n", {"A", ""}},
      {"A\nB\rC", {"A", "B", "C"}},  // lone LF and CR break lines as well
      {"A\n\r", {"A", ""}},          // LF CR is two breaks
  };
  for (const auto& c : cases) EXPECT_EQ(TextToMemoLines(c.text), c.lines) << c.text;
}

TEST(MemoText, AMemoOneByteTooLongIsRefusedWhole) {
  // 85 lines of "A" with CR LF = 255 bytes fit a 256-byte record; one more byte does not.
  std::vector<std::string> lines(85, "A");
  std::string text = MemoLinesToText(lines);
  Bytes record(256, kFill);
  ASSERT_TRUE(TextToEtxRecord(text, record));
  EXPECT_EQ(record[254], '\n');
  EXPECT_EQ(record[255], 0x03);

  text = "B" + text;  // 256 stored bytes: the final LF would be lost
  const Bytes before = record;
  EXPECT_FALSE(TextToEtxRecord(text, record));
  EXPECT_EQ(record, before);
}

}  // namespace
