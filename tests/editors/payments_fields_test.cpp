/*
 * Tests decoding and encoding of the payment texts held in one memory range: 16 currencies in
 * 5-byte records from 0x1970, 16 names in 32-byte records from 0x19C0, a 15-byte text at 0x1BC0
 * and a flag byte at 0x1BCF. Decoding first zeroes the last byte of every record, so a full record
 * reads as 31 or 4 characters and the image itself is changed. Encoding writes each text, cut to
 * fit, plus one terminator, and leaves the rest of the record as it was.
 */
#include "editors/payments_fields.h"

#include <gtest/gtest.h>

#include "model/memory_image.h"

using namespace payments;

TEST(PaymentsImage, ReadForcesEveryRecordsLastByte) {
  MemoryImage image(kEepromImageSize);
  for (size_t a = 0x1970; a < 0x1BD0; ++a) image[a] = 'A';
  image[0x1BCF] = 2;
  const PaymentTexts t = DecodePayments(image);
  EXPECT_EQ(t.names[0], std::string(31, 'A'));
  EXPECT_EQ(t.names[15], std::string(31, 'A'));
  EXPECT_EQ(t.currencies[0], "AAAA");
  EXPECT_EQ(t.currencies[15], "AAAA");
  EXPECT_EQ(t.mena, std::string(14, 'A'));
  EXPECT_EQ(t.showPay, std::nullopt) << "a stored 2 leaves the check box as it was";
  // Each forced byte sits at record start plus size minus one: 0x19C0 + 31, 0x1970 + 4 and 0x1BC0
  // + 14.
  EXPECT_EQ(image[0x19DF], 0);
  EXPECT_EQ(image[0x19DF + 32 * 15], 0);
  EXPECT_EQ(image[0x1974], 0);
  EXPECT_EQ(image[0x1974 + 5 * 15], 0);
  EXPECT_EQ(image[0x1BCE], 0);
  EXPECT_EQ(image[0x19C0], 'A');
}

TEST(PaymentsImage, WriteStoresEachTextWithOneTerminator) {
  MemoryImage image(kEepromImageSize);
  for (size_t a = 0x1970; a < 0x1BD0; ++a) image[a] = 0x55;
  PaymentTexts t;
  t.names[0] = std::string(31, 'N');
  t.names[5] = "Stravenky";
  t.currencies[0] = "EUR";
  t.currencies[15] = "TOOLONG";
  t.mena = "Kč";
  t.showPay = true;
  EncodePayments(t, image);
  EXPECT_EQ(image[0x19C0 + 30], 'N');
  EXPECT_EQ(image[0x19DF], 0) << "31 characters: the terminator in the record's last byte";
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(image.data()) + 0x19C0 + 5 * 32, 10),
            std::string("Stravenky\0", 10));
  // Nine characters plus a terminator take 10 bytes, so the eleventh keeps its 0x55.
  EXPECT_EQ(image[0x19C0 + 5 * 32 + 10], 0x55);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(image.data()) + 0x1970, 5),
            std::string("EUR\0\x55", 5)) << "the fifth byte untouched";
  // Currency 16 starts at 0x1970 + 75. The seven-letter text is cut to four characters so the
  // terminator still fits in the record.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(image.data()) + 0x1970 + 75, 5),
            std::string("TOOL\0", 5));
  EXPECT_EQ(image[0x1BCF], 1);
  t.showPay = false;
  EncodePayments(t, image);
  EXPECT_EQ(image[0x1BCF], 0);
  EXPECT_EQ(image[0x1BD0], 0) << "nothing past the range";

  // Decoding zeroes bytes, so it reads a copy and leaves the checked image as it was written.
  MemoryImage again = image;
  const PaymentTexts back = DecodePayments(again);
  EXPECT_EQ(back.names[5], "Stravenky");
  EXPECT_EQ(back.currencies[0], "EUR");
  EXPECT_EQ(back.mena, "Kč");
  EXPECT_EQ(back.showPay, false);
}
