#include "model/code_page.h"

#include <gtest/gtest.h>

#include <vector>

#include "model/text_packing.h"

namespace {

TEST(CodePage, OffPassesEveryByteUnchanged) {
  std::string all;
  for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
  EXPECT_EQ(ToDeviceCodePage(all, false), all);
  EXPECT_EQ(FromDeviceCodePage(all, false), all);
  // "Žltý kôň" in 1250 stays its 1250 bytes.
  const std::string zlty = "\x8Elt\xFD k\xF4\xF2";
  EXPECT_EQ(ToDeviceCodePage(zlty, false), zlty);
}

TEST(CodePage, OnConvertsBetween1250And852) {
  struct Case {
    std::string cp1250, cp852;
  };
  const Case cases[] = {
      {"\xE8", "\x9F"},                                    // č
      {"\xC1", "\xB5"},                                    // Á
      {"\x8Elt\xFD k\xF4\xF2", "\xA6lt\xEC k\x93\xE5"},    // Žltý kôň
      {"AB~27~ 09\r\n", "AB~27~ 09\r\n"},                  // ASCII and escapes untouched
      {"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ToDeviceCodePage(c.cp1250, true), c.cp852);
    EXPECT_EQ(FromDeviceCodePage(c.cp852, true), c.cp1250);
  }
}

TEST(CodePage, EscapeStaysExactAndCharacterIsConvertedWhenPacked) {
  std::vector<uint8_t> record(16, 0xEE);
  ASSERT_TRUE(TextToEtxRecord(ToDeviceCodePage("~27~\xC1", true), record));
  EXPECT_EQ(record[0], 0x1B);
  EXPECT_EQ(record[1], 0xB5);
  EXPECT_EQ(record[2], 0x03);
  EXPECT_EQ(FromDeviceCodePage(EtxRecordToText(record), true), "~27~\xC1");
}

TEST(CodePage, StopsAtFirstCharacterWithoutCounterpart) {
  // 1250's typographic quote (0x84) has no 852 byte; 852's box drawing (0xC4) has no 1250 byte.
  EXPECT_EQ(ToDeviceCodePage("\xE8" "a\x84" "b\xE8", true), "\x9F" "a");
  EXPECT_EQ(ToDeviceCodePage("\x84" "abc", true), "");
  EXPECT_EQ(FromDeviceCodePage("x\x9F\xC4yz", true), "x\xE8");
}

TEST(CodePage, EscapedAndWholeConversionsKeepEveryByte) {
  // Every 852 byte comes back: as its 1250 character, or as its escape when 1250 has none.
  std::string all;
  for (int b = 1; b < 256; ++b)
    if (b != '~') all.push_back(static_cast<char>(b));
  const std::string shown = FromDeviceCodePageEscaped(all, true);
  std::vector<uint8_t> record(600, 0xEE);
  const auto device = ToDeviceCodePageWhole(shown, true);
  ASSERT_TRUE(device.has_value());
  ASSERT_TRUE(TextToZeroRecord(*device, record));
  EXPECT_EQ(std::string(record.begin(), record.begin() + static_cast<long>(all.size())), all);

  EXPECT_EQ(FromDeviceCodePageEscaped("A\xC9" "B\x9F", true), "A~201~B\xE8");  // box drawing, č
  EXPECT_EQ(FromDeviceCodePageEscaped("A\xC9", false), "A\xC9");
  // A character 852 lacks is refused rather than cut.
  EXPECT_EQ(ToDeviceCodePageWhole("a\x84" "b", true), std::nullopt);
  EXPECT_EQ(ToDeviceCodePageWhole("a\x84" "b", false), std::optional<std::string>("a\x84" "b"));
  EXPECT_EQ(Cp852ByteTo1250(0x9F), std::optional<uint8_t>(0xE8));
  EXPECT_EQ(Cp1250ByteTo852(0x84), std::nullopt);
}

}  // namespace
