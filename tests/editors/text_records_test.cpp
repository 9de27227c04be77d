// The text sub-pages' record coding, byte for byte.
#include <gtest/gtest.h>

#include "editors/text_records.h"
#include "model/eeprom_map.h"

namespace {

// Copies n bytes from the given address so that they can be compared as a vector.
std::vector<uint8_t> at(const MemoryImage& image, size_t address, size_t n) {
  return std::vector<uint8_t>(image.data() + address, image.data() + address + n);
}

TEST(TextRecords, EncodesEachKindWithItsTerminator) {
  MemoryImage image(kEepromImageSize);
  // kEdit_e_sum is coded with escapes: "~27~" and "~16~" become 0x1B and 0x10, and "!" stays 0x21.
  ASSERT_TRUE(texty::EncodeTextField(image, eeprom::kEdit_e_sum, "~27~!~16~CELKOM"));
  const std::vector<uint8_t> sum{0x1B, 0x21, 0x10, 'C', 'E', 'L', 'K', 'O', 'M', 0x00};
  EXPECT_EQ(at(image, 0x1BF0, sum.size()), sum);

  // A memo keeps its CR LF line ends as given and ends with 0x03 instead of zero.
  ASSERT_TRUE(texty::EncodeTextField(image, eeprom::kEdit_e_x_close, "A\r\nB\r\n"));
  const std::vector<uint8_t> memo{'A', 0x0D, 0x0A, 'B', 0x0D, 0x0A, 0x03};
  EXPECT_EQ(at(image, 0x0C00, memo.size()), memo);

  // A plain field keeps "~" as it is and takes width - 1 bytes, not one more.
  ASSERT_TRUE(texty::EncodeTextField(image, eeprom::kEdit_e_date, std::string(15, '~')));
  EXPECT_EQ(at(image, 0x1820, 16), [] {
    std::vector<uint8_t> v(15, '~');
    v.push_back(0);
    return v;
  }());
}

// Every text record of the field map refuses what it cannot hold, whole, and says why.
TEST(TextRecords, ATextLongerThanItsRecordIsRefusedNamingTheLimit) {
  // Counting the text fields ensures the loop cannot pass without checking anything.
  int checked = 0;
  for (const eeprom::NamedField& named : eeprom::kFieldTable) {
    const eeprom::Field& f = named.field;
    if (f.enc != eeprom::Enc::Z && f.enc != eeprom::Enc::ZX && f.enc != eeprom::Enc::EX) continue;
    ++checked;
    MemoryImage image(kEepromImageSize);
    const std::vector<uint8_t> before = at(image, f.address, f.width);
    // For a 32-byte record, 31 characters fit and 32 are refused.
    const std::string fits(f.width - 1, 'x'), over(f.width, 'x');
    ASSERT_TRUE(texty::EncodeTextField(image, f, fits)) << named.name;
    // The image is zeroed before the refused encode, so a partial write would show against the
    // bytes captured in before.
    image.bytes() = std::vector<uint8_t>(kEepromImageSize, 0);
    EXPECT_FALSE(texty::EncodeTextField(image, f, over)) << named.name;
    EXPECT_EQ(at(image, f.address, f.width), before) << named.name;
    EXPECT_EQ(texty::EncodeRefusal(f, over),
              "Text je príliš dlhý: " + std::to_string(f.width) + " bajtov, pole pojme najviac " +
                  std::to_string(f.width - 1) + ". Nič sa nezapísalo.")
        << named.name;
  }
  EXPECT_GT(checked, 0);
  // A malformed escape gets the general message instead of the length message.
  EXPECT_EQ(texty::EncodeRefusal(eeprom::kEdit_e_peta, "~300~"), "Nesprávny príkaz !");
}

TEST(TextRecords, MalformedEscapeLeavesTheRecordUntouched) {
  MemoryImage image(kEepromImageSize);
  image[0x0380] = 'X';
  // The cases are an unclosed escape, a value above 255, an empty escape and a non-numeric escape.
  for (const char* bad : {"~7", "~300~", "~~", "A~x~"}) {
    EXPECT_FALSE(texty::EncodeTextField(image, eeprom::kEdit_e_record_copy, bad)) << bad;
    EXPECT_FALSE(texty::EncodeTextField(image, eeprom::kEdit_e_peta, bad)) << bad;
  }
  // 0x0380 is the start of record_copy, so it must be unchanged after all the refused encodes.
  EXPECT_EQ(image[0x0380], 'X');
}

TEST(TextRecords, DecodesByEncoding) {
  MemoryImage image(kEepromImageSize);
  const std::string plain = "ab~c";
  std::copy(plain.begin(), plain.end(), image.data() + 0x1850);
  // A plain field shows a stored "~" as it is.
  EXPECT_EQ(texty::DecodeTextField(image, eeprom::kEdit_e_round_all), "ab~c");

  const uint8_t zx[] = {0x1B, 'E', 0x03, 0x00};
  std::copy(std::begin(zx), std::end(zx), image.data() + 0x0200);
  // In an escape field, 0x1B shows as "~27~" and 0x03 as "~3~", because only zero ends this
  // record.
  EXPECT_EQ(texty::DecodeTextField(image, eeprom::kEdit_e_vas_ucet), "~27~E~3~");

  const uint8_t ex[] = {'A', 0x00, 'B', 0x0D, 0x0A, 0x03};
  std::copy(std::begin(ex), std::end(ex), image.data() + 0x21F0);
  // In a memo, a zero byte inside shows as "~0~", CR LF is kept and 0x03 ends the record.
  EXPECT_EQ(texty::DecodeTextField(image, eeprom::kEdit_e_peta), "A~0~B\r\n");
}

TEST(TextRecords, TerminateRecordsZeroesOnlyTheLastBytes) {
  MemoryImage image(kEepromImageSize);
  std::fill(image.data() + 0x1820, image.data() + 0x1850, uint8_t{'x'});
  const eeprom::Field records[] = {eeprom::kEdit_e_date, eeprom::kEdit_e_time};
  // Only the sixteenth byte of each listed record is zeroed: 0x182F and 0x183F. 0x184F is not part
  // of either record.
  texty::TerminateRecords(image, records);
  EXPECT_EQ(image[0x182F], 0);
  EXPECT_EQ(image[0x183F], 0);
  EXPECT_EQ(image[0x184F], 'x');
  // Sixteen non-zero bytes show as their first fifteen.
  EXPECT_EQ(texty::DecodeTextField(image, eeprom::kEdit_e_date), std::string(15, 'x'));
}

TEST(TextRecords, UnderlineLength) {
  MemoryImage image(kEepromImageSize);
  image[0x25F9] = 5;
  // The length is always three characters, right-aligned.
  EXPECT_EQ(texty::FormatUnderlineLength(image), "  5");
  image[0x25F9] = 255;
  EXPECT_EQ(texty::FormatUnderlineLength(image), "255");

  const struct {
    const char* text;
    std::optional<uint8_t> value;
  } cases[] = {
      {"  5", 5}, {"40 ", 40}, {"040", 40}, {"0", 0}, {"255", 255},
      {"256", std::nullopt}, {"999", std::nullopt}, {"", std::nullopt}, {"   ", std::nullopt},
      {"4 0", std::nullopt}, {"-1", std::nullopt}, {"1x", std::nullopt},
  };
  // Surrounding blanks and leading zeros are accepted. Inner blanks, signs, trailing junk, values
  // above 255, empty text and blank text all give no value.
  for (const auto& c : cases) EXPECT_EQ(texty::ParseUnderlineLength(c.text), c.value) << c.text;
}

TEST(TextRecords, UnderlineSymbolIsOneByteOrZero) {
  MemoryImage image(kEepromImageSize);
  texty::EncodeUnderlineSymbol(image, "=");
  EXPECT_EQ(image[0x25F6], 0x3D);
  EXPECT_EQ(texty::DecodeUnderlineSymbol(image), "=");
  texty::EncodeUnderlineSymbol(image, "");
  EXPECT_EQ(image[0x25F6], 0);
  EXPECT_EQ(texty::DecodeUnderlineSymbol(image), "");
  // More than one character stores zero, the same as an empty symbol.
  texty::EncodeUnderlineSymbol(image, "==");
  EXPECT_EQ(image[0x25F6], 0);
}

}  // namespace
