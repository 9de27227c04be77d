/*
 * Tests the code-table helpers that turn cell text into a byte, place the two 128-entry columns
 * and the three switch bytes in a memory image, and build the table file. The Windows column sits
 * at 0x0594 to 0x0613 and the Latin 2 column follows it at 0x0614 to 0x0693. Each switch is one
 * byte holding an ASCII digit.
 */
#include "editors/code_table.h"

#include <gtest/gtest.h>

#include "model/memory_image.h"

using namespace code_table;

TEST(CodeTableCell, DecimalLowEightBits) {
  struct Case {
    std::string text;
    std::optional<uint8_t> value;
  } cases[] = {
      {"174", 174}, {"0", 0}, {"255", 255}, {"300", 44}, {"256", 0}, {" 12 ", 12}, {"-1", 255},
      {"+7", 7}, {"", std::nullopt}, {"  ", std::nullopt}, {"1a", std::nullopt},
      {"0x10", std::nullopt}, {"-", std::nullopt}, {"1 2", std::nullopt},
      {"99999999999999999999", std::nullopt},
  };
  // A decimal value keeps only its low eight bits, so 300 - 256 gives 44 and -1 gives 255.
  // Surrounding spaces are allowed. Anything else gives no value, including a numeral too long to
  // convert.
  for (const auto& c : cases) EXPECT_EQ(ParseCell(c.text), c.value) << '"' << c.text << '"';
}

TEST(CodeTableImage, ColumnsAndChoicesAtTheirAddresses) {
  MemoryImage image(kEepromImageSize);
  Columns c;
  for (int k = 0; k < kRows; ++k) {
    c.windows[k] = static_cast<uint8_t>(k);
    c.latin2[k] = static_cast<uint8_t>(255 - k);
  }
  c.latin2[43] = 174;  // row 44, module code 171
  WriteColumns(c, image);
  // Row 44 is index 43, so its Latin 2 byte lands at 0x0614 + 43 = 0x063F.
  EXPECT_EQ(image[0x063F], 0xAE);
  EXPECT_EQ(image[0x0594], 0);
  EXPECT_EQ(image[0x0613], 127);
  EXPECT_EQ(image[0x0693], 128);
  EXPECT_EQ(image[0x0694], 0) << "nothing past the table";
  const Columns back = ReadColumns(image);
  EXPECT_EQ(back.windows, c.windows);
  EXPECT_EQ(back.latin2, c.latin2);

  image[kModuleToPrn] = '2';
  EncodeChoice(1, image, kPcToModule);
  EncodeChoice(std::nullopt, image, kModuleToPrn);  // nothing selected: byte kept
  EXPECT_EQ(image[0x0591], '1');
  EXPECT_EQ(image[0x0593], '2');
  EXPECT_EQ(DecodeChoice('1'), 1);
  EXPECT_EQ(DecodeChoice('2'), 2);
  // Only the digit characters decode; the raw byte 2 and the digit 3 give no choice.
  EXPECT_EQ(DecodeChoice(2), std::nullopt);
  EXPECT_EQ(DecodeChoice('3'), std::nullopt);
}

TEST(CodeTableFile, WindowsColumnThenLatin2Column) {
  Columns c;
  for (int k = 0; k < kRows; ++k) {
    c.windows[k] = static_cast<uint8_t>(k * 3);
    c.latin2[k] = static_cast<uint8_t>(k * 5 + 1);
  }
  const auto file = BuildTableFile(c);
  ASSERT_EQ(file.size(), kFileSize);
  EXPECT_EQ(file[1], 3);
  // Row 128 of the Windows column is file byte 127, and 127 * 3 = 381 wraps to 125.
  EXPECT_EQ(file[127], static_cast<uint8_t>(127 * 3));
  EXPECT_EQ(file[128 + 1], 6);
  EXPECT_EQ(file[255], static_cast<uint8_t>(127 * 5 + 1));
}
