// The activation's checks over the fiscal memory and the bytes it writes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "fiscal/activation_checks.h"
#include "fiscal/activation_record.h"
#include "model/memory_image.h"

namespace {

void Put(MemoryImage& m, size_t at, const std::string& bytes) {
  std::memcpy(m.data() + at, bytes.data(), bytes.size());
}

std::vector<uint8_t> Slice(const MemoryImage& m, size_t at, size_t n) {
  return {m.data() + at, m.data() + at + n};
}

// Activation is for good: only a valid record with content will do; a spent
// or unknown marker is refused too, and says that the record is unusable.
TEST(ActivationChecks, OnlyValidRecordsWithContentPass) {
  struct Case {
    uint8_t freeCell;
    uint8_t marker;
    const char* text;        // record text for the tax code and the header
    uint16_t logotypeBytes;  // the logotype's length field
    bool logotypeMissing, taxCodeMissing, headerMissing;
    bool unusable;  // the logotype's refusal names the record as not valid
  } cases[] = {
      {0x00, 0x00, "", 3, true, true, true, false},         // never written
      {0xFF, 0xFF, "", 3, true, true, true, false},         // p_free=255
      {0xFF, 0x00, "ABC", 3, true, true, true, true},       // another marker
      {0x00, 0x1A, "ABC", 3, true, true, true, true},       // spent slot
      {0x00, 0xAA, "", 3, false, true, true, false},        // valid but empty
      {0x00, 0xAA, "AB", 0, true, false, true, true},       // empty logotype, two characters
      {0x00, 0xAA, "ABC", 1022, true, false, false, true},  // logotype longer than its slot
      {0x00, 0xAA, "ABC", 1, false, false, false, false},   // three
      {0x00, 0xAA, "88812345678901234", 1021, false, false, false, false},
  };
  for (const Case& c : cases) {
    MemoryImage p(kPromImageSize);
    std::memset(p.data(), c.freeCell, p.size());
    p[2048] = c.marker;
    p[2049] = static_cast<uint8_t>(c.logotypeBytes >> 8);
    p[2050] = static_cast<uint8_t>(c.logotypeBytes);
    p[52] = c.marker;
    Put(p, 53, std::string(c.text) + '\0');
    p[512] = c.marker;
    Put(p, 513, std::string(c.text) + '\x03');
    const std::string label = std::to_string(c.freeCell) + "/" + std::to_string(c.marker) + "/" + c.text;
    const auto logo = CheckLogotype(p, c.freeCell);
    const auto tax = CheckTaxCode(p, c.freeCell);
    const HeaderCheck h = CheckFiscalHeader(p, c.freeCell, false);
    EXPECT_EQ(logo.has_value(), c.logotypeMissing) << label;
    EXPECT_EQ(tax.has_value(), c.taxCodeMissing) << label;
    EXPECT_EQ(h.refusal.has_value(), c.headerMissing) << label;
    EXPECT_EQ(h.text.has_value(), !c.headerMissing) << label;
    if (logo) { EXPECT_EQ(logo->text.rfind(kNoLogotypeText, 0), 0u) << label; }
    if (tax) { EXPECT_EQ(tax->text.rfind(kNoTaxCodeText, 0), 0u) << label; }
    if (h.refusal) { EXPECT_EQ(h.refusal->text.rfind(kNoHeaderText, 0), 0u) << label; }
    if (logo) { EXPECT_EQ(logo->text.find(kUnusableRecordText) != std::string::npos, c.unusable) << label; }
  }
}

TEST(ActivationChecks, TaxCodeEndsAtItsRecordEvenWithoutTerminator) {
  MemoryImage p(kPromImageSize);
  p[52] = 0xAA;
  Put(p, 53, std::string(31, 'X'));  // no terminator inside the record
  EXPECT_FALSE(CheckTaxCode(p, 0));
  EXPECT_EQ(p[83], 0);  // forced, as the module leaves it undefined
  EXPECT_EQ(p[84], 0);
}

TEST(ActivationChecks, HeaderTextIsDecodedFromTheModulesCodePage) {
  MemoryImage p(kPromImageSize);
  p[512] = 0xAA;
  // "Hlavná" in code page 852 (á = 0xA0), an escape byte and two lines.
  Put(p, 513, std::string("\x1b!Hlavn\xa0\r\nB\r\n\x03", 14));
  const HeaderCheck recoded = CheckFiscalHeader(p, 0, true);
  ASSERT_TRUE(recoded.text);
  EXPECT_EQ(*recoded.text, "~27~!Hlavn\xe1\r\nB\r\n");  // á in code page 1250
  const HeaderCheck raw = CheckFiscalHeader(p, 0, false);
  ASSERT_TRUE(raw.text);
  EXPECT_EQ(*raw.text, "~27~!Hlavn\xa0\r\nB\r\n");
  // A character code page 1250 lacks (852 box drawing) keeps the rest of the header.
  Put(p, 513, std::string("AB\xb3" "CD\r\n\x03", 8));
  const HeaderCheck box = CheckFiscalHeader(p, 0, true);
  ASSERT_TRUE(box.text);
  EXPECT_EQ(*box.text, "AB~179~CD\r\n");
  // A record with no ETX is read whole, never beyond it.
  std::memset(p.data() + 513, 'Z', 1535);
  const HeaderCheck full = CheckFiscalHeader(p, 0, false);
  ASSERT_TRUE(full.text);
  EXPECT_EQ(full.text->size(), 1535u);
}

TEST(ActivationRecord, StampIsPackedBcdToTheMinute) {
  EXPECT_EQ(ActivationStamp({2026, 4, 3, 9, 5}), (std::array<uint8_t, 6>{0x20, 0x26, 0x04, 0x03, 0x09, 0x05}));
  EXPECT_EQ(ActivationStamp({2009, 12, 31, 23, 59}), (std::array<uint8_t, 6>{0x20, 0x09, 0x12, 0x31, 0x23, 0x59}));
  EXPECT_EQ(ActivationStamp({1999, 1, 1, 0, 0}), (std::array<uint8_t, 6>{0x19, 0x99, 0x01, 0x01, 0x00, 0x00}));
}

TEST(ActivationRecord, FillWritesTheDateOnlyWhileFreeAndNeverTouchesTheIdentity) {
  const LocalMinute when{2026, 4, 3, 9, 5};
  for (uint8_t freeCell : {uint8_t{0x00}, uint8_t{0xFF}}) {
    MemoryImage p(kPromImageSize);
    std::memset(p.data(), freeCell, p.size());
    Put(p, 52, "\xAA" "88812345678901234");
    const std::vector<uint8_t> identity = Slice(p, 0, 84);
    FillActivation(p, freeCell, when);
    EXPECT_EQ(Slice(p, 84, 9),
              (std::vector<uint8_t>{0xAA, 0x20, 0x26, 0x04, 0x03, 0x09, 0x05, freeCell, 0x41}));
    EXPECT_EQ(Slice(p, 0, 84), identity);
    EXPECT_EQ(p[93], freeCell);
  }

  // An earlier date stays, and so does a spent date record.
  for (uint8_t marker : {uint8_t{0xAA}, uint8_t{0x1A}}) {
    MemoryImage p(kPromImageSize);
    const std::vector<uint8_t> old{marker, 0x20, 0x09, 0x03, 0x15, 0x10, 0x45};
    std::memcpy(p.data() + 84, old.data(), old.size());
    FillActivation(p, 0, when);
    EXPECT_EQ(Slice(p, 84, 7), old);
    EXPECT_EQ(p[92], 0x41);
  }
}

TEST(ActivationRecord, PasswordMustMatchExactly) {
  EXPECT_TRUE(IsActivationPassword("PW5719RT"));
  for (const char* wrong : {"pw5719rt", "PW5719RT ", " PW5719RT", "PW5719R", "", "PW5719RTX"})
    EXPECT_FALSE(IsActivationPassword(wrong)) << wrong;
}

}  // namespace
