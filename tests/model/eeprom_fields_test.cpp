/*
 * Checks typed reads and writes of named fields in an EEPROM image: zero-terminated text, flags,
 * choice digits, single characters, bytes and two-byte big-endian lengths. Each fixture test
 * starts with a fresh image of kEepromImageSize, and the bounds test shows that a field reaching
 * past a smaller image is neither read nor written.
 */
#include "model/eeprom_fields.h"

#include <gtest/gtest.h>

namespace {

using namespace eeprom;

class EepromFields : public ::testing::Test {
 protected:
  MemoryImage image{kEepromImageSize};
};

TEST_F(EepromFields, ZTextReadsUpToTerminatorAndWritesCutWithTerminator) {
  const Field f = kEdit_e_date;  // 16 bytes
  auto bytes = FieldBytes(image, f);
  std::fill(bytes.begin(), bytes.end(), 'x');
  // The byte just after the field is nonzero, so a read that ran past the field's end would pick
  // it up.
  image[f.end()] = 'N';  // the next field must not leak in
  // With all 16 bytes set and no terminator, the read stops at 15, since the last byte is kept for
  // the terminator.
  EXPECT_EQ(ReadZText(image, f), std::string(15, 'x'));

  ASSERT_TRUE(WriteZText(image, f, "Dátum"));  // bytes after the terminator stay
  EXPECT_EQ(ReadZText(image, f), "Dátum");
  // Only the text and its terminator are written, so the byte after the terminator still holds
  // 'x'.
  EXPECT_EQ(bytes[std::string("Dátum").size() + 1], 'x');

  // 40 bytes are cut to 15 and byte 15 gets the terminator, so the neighbouring 'N' is untouched.
  ASSERT_TRUE(WriteZText(image, f, std::string(40, 'L')));
  EXPECT_EQ(ReadZText(image, f), std::string(15, 'L'));
  EXPECT_EQ(bytes[15], 0);
  EXPECT_EQ(image[f.end()], 'N');

  ASSERT_TRUE(WriteZText(image, f, ""));
  EXPECT_EQ(bytes[0], 0);
  EXPECT_EQ(ReadZText(image, f), "");
}

TEST_F(EepromFields, SmallEncodingsReadOnlyTheirValidValues) {
  struct Case {
    uint8_t byte;
    std::optional<bool> flag;
    std::optional<int> choice;
    std::optional<std::string> character;
  };
  // Flags accept only 0 and 1, choices only the digits '1' and '2', a character field reads 0 as
  // empty, and ReadU8 returns the raw byte.
  const Case cases[] = {
      {0, false, std::nullopt, ""},
      {1, true, std::nullopt, "\x01"},
      {2, std::nullopt, std::nullopt, "\x02"},
      {'1', std::nullopt, 1, "1"},
      {'2', std::nullopt, 2, "2"},
      {'3', std::nullopt, std::nullopt, "3"},
      {0xFF, std::nullopt, std::nullopt, "\xFF"},
  };
  for (const auto& c : cases) {
    image[kCheck_e_testbit.address] = c.byte;
    image[kCodePagePcToModule.address] = c.byte;
    image[kEdit_e_symbol_head.address] = c.byte;
    image[kCombo_e_baud.address] = c.byte;
    EXPECT_EQ(ReadFlag(image, kCheck_e_testbit), c.flag) << int{c.byte};
    EXPECT_EQ(ReadChoice(image, kCodePagePcToModule), c.choice) << int{c.byte};
    EXPECT_EQ(ReadChar(image, kEdit_e_symbol_head), c.character) << int{c.byte};
    EXPECT_EQ(ReadU8(image, kCombo_e_baud), c.byte);
  }
}

TEST_F(EepromFields, SmallEncodingsWrite) {
  ASSERT_TRUE(WriteFlag(image, kCB_e_dsp_ctrl, true));
  EXPECT_EQ(image[0x7D50], 1);
  ASSERT_TRUE(WriteChoice(image, kCodePageModuleToPrn, 2));
  EXPECT_EQ(image[0x0593], '2');
  // A choice outside the allowed digits is refused and the byte keeps its earlier '2'.
  EXPECT_FALSE(WriteChoice(image, kCodePageModuleToPrn, 3));
  EXPECT_EQ(image[0x0593], '2');
  // Only the first character is stored; an empty string stores 0.
  ASSERT_TRUE(WriteChar(image, kEdit_e_symbol_peta, "=x"));
  EXPECT_EQ(image[0x25F6], '=');
  ASSERT_TRUE(WriteChar(image, kEdit_e_symbol_peta, ""));
  EXPECT_EQ(image[0x25F6], 0);
  ASSERT_TRUE(WriteU8(image, kEdit_e_long_underline_peta, 255));
  EXPECT_EQ(image[0x25F9], 255);
}

TEST_F(EepromFields, L16IsBigEndian) {
  // 0x1234 puts 0x12 at the lower address and 0x34 after it.
  ASSERT_TRUE(WriteL16(image, kPrnInitLength, 0x1234));
  EXPECT_EQ(image[0x7CCF], 0x12);
  EXPECT_EQ(image[0x7CD0], 0x34);
  EXPECT_EQ(ReadL16(image, kPrnInitLength), 0x1234);
}

TEST(EepromFieldsBounds, FieldPastTheImageIsNeitherReadNorWritten) {
  // Every access to a field that reaches past 0x1828 fails, and the image stays all zero.
  MemoryImage small(0x1828);  // ends inside Edit_e_date
  EXPECT_TRUE(FieldBytes(small, kEdit_e_date).empty());
  EXPECT_EQ(ReadZText(small, kEdit_e_date), "");
  EXPECT_FALSE(WriteZText(small, kEdit_e_date, "abc"));
  EXPECT_FALSE(WriteFlag(small, kCB_e_dsp_ctrl, true));
  EXPECT_EQ(ReadFlag(small, kCB_e_dsp_ctrl), std::nullopt);
  EXPECT_EQ(ReadL16(small, kPrnInitLength), std::nullopt);
  EXPECT_FALSE(WriteL16(small, kPrnInitLength, 1));
  // 0x1828 is one past the last byte of this image.
  EXPECT_FALSE(ClearByte(small, 0x1828));
  EXPECT_EQ(small.bytes(), std::vector<uint8_t>(0x1828, 0));
}

}  // namespace
