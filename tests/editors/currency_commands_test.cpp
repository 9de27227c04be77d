#include "editors/currency_commands.h"

#include <gtest/gtest.h>

#include "model/memory_image.h"

using namespace currency;

TEST(CurrencyReply, CodesAndRateAsTheFieldShowsThem) {
  struct Case {
    std::string reply;
    int active, dual;
    std::string rate;
  } cases[] = {
      {"21030.1260\r", 2, 1, "0030.1260"},   // "0" in front of a three-digit integer part
      {"121234.5678\r", 1, 2, "1234.5678"},  // four integer digits placed unchanged
      {"6630.126\r\n", 6, 6, "0030.1260"},
      {"0730.1260\r", 0, 0, "0030.1260"},    // codes outside 1 ... 6 select nothing
      {"x1", 0, 1, ""},                      // no rate at all
      {"", 0, 0, ""},
      {"1212345.6\r", 1, 2, "12345.6"},      // does not fit the mask: passed on as it came
  };
  for (const auto& c : cases) {
    const CurrencyReply r = DecodeCurrencyReply(c.reply);
    EXPECT_EQ(r.active, c.active) << c.reply;
    EXPECT_EQ(r.dual, c.dual) << c.reply;
    EXPECT_EQ(r.rate, c.rate) << c.reply;
  }
}

TEST(CurrencyCommand, SendsNineRateCharactersWithUnfilledDigitsAsZero) {
  EXPECT_EQ(WriteCurrencyCommand(1, 2, "0030.1260"), "\x1B+M120030.1260\r");
  EXPECT_EQ(WriteCurrencyCommand(3, 4, "  30.126 "), "\x1B+M340030.1260\r");
  EXPECT_EQ(WriteCurrencyCommand(6, 1, "12"), "\x1B+M611200.0000\r");  // short text padded
  EXPECT_EQ(WriteCurrencyCommand(0, 0, "____.____"), "\x1B+M000000.0000\r");  // nothing selected
}

TEST(CurrencyDualText, ReadForcesTerminatorsAndWriteStopsAtTheRecord) {
  MemoryImage image(kEepromImageSize);
  for (size_t a = 0x7C00; a < 0x7D51; ++a) image[a] = 'X';
  EXPECT_EQ(DecodeDualText(image), std::string(31, 'X'));
  EXPECT_EQ(image[0x7C28], 0);
  EXPECT_EQ(image[0x7C30], 0);
  EXPECT_EQ(image[0x7CCD], 0);
  EXPECT_EQ(image[0x7C29], 'X');

  EncodeDualText(std::string(40, 'a'), image);  // cut to 31 bytes and the 0
  EXPECT_EQ(image[0x7C09 + 30], 'a');
  EXPECT_EQ(image[0x7C28], 0);
  EXPECT_EQ(image[0x7C29], 'X');

  EncodeDualText("Info:", image);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(image.data()) + 0x7C09, 6),
            std::string("Info:\0", 6));
  EXPECT_EQ(image[0x7C0F], 'a') << "bytes after the terminator keep their values";
}
