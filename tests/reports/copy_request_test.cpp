// The copy requests byte for byte, and the field texts that stop them.
#include <gtest/gtest.h>

#include "reports/copy_request.h"

namespace {

// Sets the calendar date to 5 March 2010. The other fields are filled per case.
CopyRequestFields march5() {
  CopyRequestFields f;
  f.year = 2010;
  f.month = 3;
  f.day = 5;
  return f;
}

}  // namespace

TEST(CopyRequest, EveryKindAndModeByteForByte) {
  struct Case {
    const char* what;
    CopyKind kind;
    IntervalMode mode;
    std::string doklad, bldu, kdu, od, dox;
    std::string bytes;
  };
  // A bldu that parses to 0 ("0" or "00") gives CB with the calendar date and the document number.
  // Any other value gives Cb, and the closing number is sent as typed, so "03" stays "03". An
  // empty document number leaves only the date.
  const Case cases[] = {
      {"document of the calendar day", CopyKind::Doklad, IntervalMode::ByDate, "12", "0", "", "", "",
       "\x1B" "CB2010030512\r"},
      {"closing number 00 is still 0", CopyKind::Doklad, IntervalMode::ByDate, "12", "00", "", "", "",
       "\x1B" "CB2010030512\r"},
      {"all documents of the day", CopyKind::Doklad, IntervalMode::ByDate, "9999", "0", "", "", "",
       "\x1B" "CB201003059999\r"},
      {"document of a closing, no date", CopyKind::Doklad, IntervalMode::ByDate, "12", "3", "", "", "",
       "\x1B" "Cb3\r12\r"},
      {"closing number sent as typed", CopyKind::Doklad, IntervalMode::ByDate, "7", "03", "", "", "",
       "\x1B" "Cb03\r7\r"},
      {"empty document number", CopyKind::Doklad, IntervalMode::ByDate, "", "0", "", "", "",
       "\x1B" "CB20100305\r"},
      {"daily closing", CopyKind::Denna, IntervalMode::ByDate, "", "x", "7", "", "", "\x1B" "CD201003057\r"},
      {"summary by dates", CopyKind::IntervalSummary, IntervalMode::ByDate, "", "", "", "01.02.2010", "28.02.2010",
       "\x1B" "XD20100201\r20100228\r"},
      {"detail by dates", CopyKind::IntervalDetail, IntervalMode::ByDate, "", "", "", "01.02.2010", "28.02.2010",
       "\x1B" "Xd20100201\r20100228\r"},
      {"detail by numbers", CopyKind::IntervalDetail, IntervalMode::ByNumber, "", "", "", "0001", "0012",
       "\x1B" "XP1\r12\r"},
      {"summary by numbers", CopyKind::IntervalSummary, IntervalMode::ByNumber, "", "", "", "12", "0000",
       "\x1B" "XS12\r0\r"},
  };
  for (const Case& c : cases) {
    CopyRequestFields f = march5();
    f.kind = c.kind;
    f.mode = c.mode;
    f.doklad = c.doklad;
    f.bldu = c.bldu;
    f.kdu = c.kdu;
    f.od = c.od;
    f.dox = c.dox;
    const CopyRequest r = BuildCopyRequest(f);
    ASSERT_TRUE(r.ok()) << c.what;
    EXPECT_EQ(r.bytes, c.bytes) << c.what;
  }
}

TEST(CopyRequest, BadFieldsSendNothing) {
  using P = CopyRequest::Problem;
  struct Case {
    CopyKind kind;
    IntervalMode mode;
    std::string bldu, kdu, od, dox;
    P problem;
    std::string invalid;
  };
  // Each bad field names itself in invalid and leaves bytes empty. An empty text is no number, an
  // inner space is refused, and non-ASCII bytes or a CR are NotText.
  const Case cases[] = {
      {CopyKind::Doklad, IntervalMode::ByDate, "A1", "", "", "", P::NotANumber, "A1"},
      {CopyKind::Doklad, IntervalMode::ByDate, "", "", "", "", P::NotANumber, ""},
      {CopyKind::Doklad, IntervalMode::ByDate, "1 2", "", "", "", P::NotANumber, "1 2"},
      {CopyKind::Doklad, IntervalMode::ByDate, "\xC4\x8C", "", "", "", P::NotText, "\xC4\x8C"},
      {CopyKind::Denna, IntervalMode::ByDate, "", "1\r", "", "", P::NotText, "1\r"},
      // An incomplete date would name another day.
      {CopyKind::IntervalSummary, IntervalMode::ByDate, "", "", "01.02.201", "28.02.2010", P::NotADate, "01.02.201"},
      {CopyKind::IntervalDetail, IntervalMode::ByDate, "", "", "01.02.2010", "", P::NotADate, ""},
      {CopyKind::IntervalDetail, IntervalMode::ByNumber, "", "", "", "0012", P::NotANumber, ""},
  };
  for (const Case& c : cases) {
    CopyRequestFields f = march5();
    f.kind = c.kind;
    f.mode = c.mode;
    f.bldu = c.bldu;
    f.kdu = c.kdu;
    f.od = c.od;
    f.dox = c.dox;
    const CopyRequest r = BuildCopyRequest(f);
    EXPECT_FALSE(r.ok()) << c.invalid;
    EXPECT_TRUE(r.bytes.empty()) << c.invalid;
    EXPECT_EQ(r.problem, c.problem) << c.invalid;
    EXPECT_EQ(r.invalid, c.invalid);
  }
}

TEST(CopyRequest, DatesAndNumbersAsTheFieldsHoldThem) {
  EXPECT_EQ(CalendarDigits(2010, 3, 5), "20100305");
  EXPECT_EQ(MaskDateDigits(2010, 3, 5), "05032010");
  // Leading spaces and a sign are accepted, leading zeros are dropped, and "0009" gives 9. A lone
  // sign, a trailing space and ten digits are refused.
  EXPECT_EQ(ParseWholeNumber("  -3"), -3);
  EXPECT_EQ(ParseWholeNumber("+0"), 0);
  EXPECT_EQ(ParseWholeNumber("0009"), 9);
  EXPECT_EQ(ParseWholeNumber("-"), std::nullopt);
  EXPECT_EQ(ParseWholeNumber("3 "), std::nullopt);
  EXPECT_EQ(ParseWholeNumber("1234567890"), std::nullopt);  // past what a field can hold
  // In date mode the eight mask digits, day first, are reordered to year first. A date without
  // zero padding is refused.
  EXPECT_EQ(IntervalBound(IntervalMode::ByDate, "05032010"), "20100305");
  EXPECT_EQ(IntervalBound(IntervalMode::ByDate, "5.3.2010"), std::nullopt);
}
