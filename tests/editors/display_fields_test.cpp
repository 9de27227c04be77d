/*
 * Tests how EncodeDisplay packs four escape texts and the ready flag into the records from 0x7D00
 * up to the flag byte at 0x7D50, and how DecodeDisplay reads them back. Each text ends with ETX
 * (0x03) and leaves the rest of its record unchanged. On a bad field, EncodeDisplay returns that
 * field's index and writes only the records before it; on success it returns nullopt.
 */
#include "editors/display_fields.h"

#include <gtest/gtest.h>

#include "model/memory_image.h"

using namespace display;

namespace {
std::string bytesAt(const MemoryImage& image, size_t address, size_t n) {
  return std::string(reinterpret_cast<const char*>(image.data()) + address, n);
}
}  // namespace

TEST(DisplayImage, EscapesPackedIntoTheirRecords) {
  MemoryImage image(kEepromImageSize);
  // Filling with 0x77 shows which bytes the encoder leaves alone, including the neighbours 0x7CFF
  // and 0x7D51.
  for (size_t a = 0x7C00; a < 0x7E00; ++a) image[a] = 0x77;
  DisplayTexts d;
  d.texts = {"~27~A~12~", "ID", "", std::string(31, 'S')};
  d.readyCheck = true;
  ASSERT_EQ(EncodeDisplay(d, image), std::nullopt);
  // The escapes become the bytes 0x1B 0x41 0x0C and an ETX; the rest of the record keeps 0x77 and
  // is not padded.
  EXPECT_EQ(bytesAt(image, 0x7D00, 5), "\x1B\x41\x0C\x03\x77");
  EXPECT_EQ(bytesAt(image, 0x7D10, 3), "ID\x03");
  EXPECT_EQ(image[0x7D20], 0x03);
  EXPECT_EQ(bytesAt(image, 0x7D30, 32), std::string(31, 'S') + "\x03") << "31 and the ETX fill it";
  EXPECT_EQ(image[0x7D50], 1);
  EXPECT_EQ(image[0x7CFF], 0x77);
  EXPECT_EQ(image[0x7D51], 0x77);

  const DisplayTexts back = DecodeDisplay(image);
  EXPECT_EQ(back.texts[0], "~27~A~12~");
  EXPECT_EQ(back.texts[3], std::string(31, 'S'));
  EXPECT_EQ(back.readyCheck, true);
}

TEST(DisplayImage, ATextLongerThanItsRecordStopsAtThatField) {
  MemoryImage image(kEepromImageSize);
  DisplayTexts d;
  d.texts = {"OK", "ID", "", std::string(32, 'S')};
  // 32 characters plus the ETX need 33 bytes, one more than the 32-byte record 3 holds, so field 3
  // is reported and nothing is written into it.
  EXPECT_EQ(EncodeDisplay(d, image), 3);
  EXPECT_EQ(image[0x7D30], 0) << "nothing cut into the record";
  EXPECT_EQ(TextField(3).width, 32u);
}

TEST(DisplayImage, MalformedEscapeStopsAtThatField) {
  MemoryImage image(kEepromImageSize);
  // Flag value 2 stays untouched because encoding stops at field 1, and it decodes to nullopt
  // rather than a bool.
  image[0x7D50] = 2;
  DisplayTexts d;
  d.texts = {"OK", "~300~", "X", "Y"};
  d.readyCheck = true;
  // Field 1's escape "~300~" is rejected, so 1 is returned.
  EXPECT_EQ(EncodeDisplay(d, image), 1);
  EXPECT_EQ(bytesAt(image, 0x7D00, 3), "OK\x03") << "records before the failing one are packed";
  EXPECT_EQ(image[0x7D10], 0) << "the failing record untouched";
  EXPECT_EQ(image[0x7D20], 0);
  EXPECT_EQ(image[0x7D50], 2);
  EXPECT_EQ(DecodeDisplay(image).readyCheck, std::nullopt);
}
