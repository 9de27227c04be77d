/*
 * Tests the pure decoders and encoders behind the module setup and identification pages. They
 * cover version and serial texts made from reply bytes, and identification fields read out of
 * EEPROM and PROM images. They also cover the preceding-DKP field and the module setup bytes,
 * whose list codes differ from list positions. Images are built with Put so that each test checks
 * exact offsets, including bytes that must stay untouched.
 */
#include "transfer/setup_decode.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "model/memory_image.h"

namespace {

// Reply bytes 2 to 5 are joined with dots. Later bytes are ignored, and missing ones leave empty
// places, so "V 12" gives "1.2.." and an empty reply gives three dots alone.
TEST(FlashVersionText, JoinsBytesTwoToFiveAndKeepsWhatArrivedOfAShortReply) {
  struct Case {
    std::string reply, shown;
  } cases[] = {
      {"V 1234", "1.2.3.4"}, {"V 1234xyz", "1.2.3.4"}, {"V 12", "1.2.."},
      {"V", "..."},          {"", "..."},
  };
  for (const auto& c : cases) EXPECT_EQ(FlashVersionText(c.reply), c.shown) << c.reply;
}

// The serial is bytes 10 to 13, high byte first: 00 01 E2 40 gives 123456. A 15-byte or null reply
// gives no value at all.
TEST(CardSerial, TakesBytesTenToThirteenOnlyFromAFullReply) {
  std::vector<uint8_t> reply(16, 0xEE);
  reply[10] = 0x00, reply[11] = 0x01, reply[12] = 0xE2, reply[13] = 0x40;
  EXPECT_EQ(CardSerialIfComplete(reply.data(), 16), 123456u);
  EXPECT_FALSE(CardSerialIfComplete(reply.data(), 15));
  EXPECT_FALSE(CardSerialIfComplete(nullptr, 0));
}

// Four bytes, high first, read as an unsigned 32-bit number and padded to at least five digits. So
// 7B gives KR00123, while 186A0 gives KR100000 with no cut, and all ones gives 4294967295. Fewer
// than four bytes fall back to zero.
TEST(FiscalSerialText, PadsToFiveDigitsAndFallsBackOnAShortReply) {
  struct Case {
    std::vector<uint8_t> bytes;
    std::string shown;
  } cases[] = {
      {{0x00, 0x00, 0x00, 0x7B}, "KR00123"},
      {{0x00, 0x01, 0x86, 0xA0}, "KR100000"},
      {{0x00, 0x00, 0x00, 0x00}, "KR00000"},
      {{0xFF, 0xFF, 0xFF, 0xFF}, "KR4294967295"},
      {{0x00, 0x00, 0x7B}, "KR00000"},
      {{}, "KR00000"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FiscalSerialText(c.bytes.data(), c.bytes.size()), c.shown);
}

// Copies raw bytes with no terminator added.
void Put(MemoryImage& image, size_t at, const std::string& bytes) {
  std::memcpy(image.data() + at, bytes.data(), bytes.size());
}

// A PROM record is a marker byte followed by its text, and only a record marked 0xAA is shown. The
// last byte of each shown field is set to zero in the image itself. So a field filled to the end
// loses its last character: 32 M's show as 31 and 15 ones as 14.
TEST(ReadIdentification, ShowsValidRecordsOnlyAndForcesTheirTerminators) {
  MemoryImage eeprom(kEepromImageSize), prom(kPromImageSize);
  Put(eeprom, 416, std::string(32, 'M'));  // no terminator inside the field
  Put(eeprom, 496, "PRED DKP");
  prom[4] = 0xAA, Put(prom, 5, std::string(15, '1'));  // DIČ fills its whole record
  prom[20] = 0x1A, Put(prom, 21, std::string(15, '2'));  // invalid IČO record
  prom[36] = 0x00, Put(prom, 37, "SK2020");           // never written IČ DPH
  prom[52] = 0xAA, Put(prom, 53, "DKP-0001");
  prom[83] = 'X';

  const IdentificationTexts t = ReadIdentification(eeprom, prom);
  EXPECT_EQ(t.manufacturer, std::string(31, 'M'));
  EXPECT_EQ(eeprom[447], 0);
  EXPECT_EQ(eeprom[511], 0);
  EXPECT_EQ(t.predDkp, "PRED DKP");
  EXPECT_EQ(t.dic, std::string(14, '1'));
  EXPECT_EQ(prom[19], 0);
  EXPECT_EQ(t.ico, "");
  EXPECT_EQ(prom[35], '2');  // an invalid record is neither shown nor touched
  // A record whose marker is 0x00 shows nothing either.
  EXPECT_EQ(t.icdph, "");
  EXPECT_EQ(t.dkp, "DKP-0001");
  // Byte 83, the DKP field's last, is zeroed even though the text ends well before it.
  EXPECT_EQ(prom[83], 0);
}

// The text goes at 496, and only its bytes and one terminator change, so "ABC" leaves 495 and 500
// as they were. Twenty bytes are cut to fifteen at 496 to 510, with 511 as the terminator and 512
// untouched.
TEST(WritePredDkp, CutsToFifteenBytesAndTerminatesWithoutTouchingTheRest) {
  MemoryImage eeprom(kEepromImageSize);
  std::memset(eeprom.data() + 490, 0x55, 30);
  WritePredDkp(eeprom, "ABC");
  EXPECT_EQ(std::string(reinterpret_cast<char*>(eeprom.data() + 496), 4), std::string("ABC\0", 4));
  EXPECT_EQ(eeprom[500], 0x55);  // after the terminator: as it was
  EXPECT_EQ(eeprom[495], 0x55);
  WritePredDkp(eeprom, std::string(20, 'Z'));
  EXPECT_EQ(std::string(reinterpret_cast<char*>(eeprom.data() + 496), 15), std::string(15, 'Z'));
  EXPECT_EQ(eeprom[511], 0);
  EXPECT_EQ(eeprom[512], 0x55);
}

// List index and stored byte differ: byte 0 is index 1, byte 1 is index 0 and byte 2 is index 2.
// An unknown byte or a negative index gives no value, and every index survives the round trip.
TEST(ModuleSetup, ListCodesAreNotInListOrder) {
  EXPECT_EQ(BaudIndexFromByte(0), 1);  // "57 600", not "9 600"
  EXPECT_EQ(BaudIndexFromByte(1), 0);
  EXPECT_EQ(BaudIndexFromByte(2), 2);
  EXPECT_FALSE(BaudIndexFromByte(3));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(BaudIndexFromByte(*BaudByteFromIndex(i)), i);
  EXPECT_EQ(BaudByteFromIndex(0), 1);  // saving "9 600" stores 1
  EXPECT_FALSE(BaudByteFromIndex(-1));
  EXPECT_EQ(HandshakeIndexFromByte(1), 1);
  EXPECT_FALSE(HandshakeIndexFromByte(2));
  EXPECT_FALSE(HandshakeByteFromIndex(-1));
}

TEST(ModuleSetup, ReadLeavesUnknownValuesAloneAndWriteChangesOnlyItsBytes) {
  MemoryImage eeprom(kEepromImageSize);
  std::memset(eeprom.data() + 920, 0x77, 30);
  eeprom[928] = 1, eeprom[930] = 0, eeprom[933] = 7, eeprom[931] = 9, eeprom[936] = 1;
  eeprom[935] = 200;
  // Each setting has its own byte; a value outside its known codes, such as 7 at 933 or 9 at 931,
  // leaves that field empty instead of guessed.
  const ModuleSetup s = ReadModuleSetup(eeprom);
  EXPECT_EQ(s.testMode, true);
  EXPECT_EQ(s.powerFailTest, false);
  EXPECT_FALSE(s.extendedClosing);
  EXPECT_FALSE(s.baudIndex);
  EXPECT_EQ(s.handshakeIndex, 1);
  EXPECT_EQ(s.id, 200);

  const std::vector<uint8_t> before = eeprom.bytes();
  // The id 0x1FF lands as its low byte 0xFF, and baud index 2 as byte 2. Handshake index -1 yields
  // no byte, so 936 keeps its old value.
  WriteModuleSetup(eeprom, {false, true, true, 2, -1, 0x1FF});
  for (size_t i = 0; i < eeprom.size(); ++i) {
    switch (i) {
      case 928: EXPECT_EQ(eeprom[i], 0); break;
      case 930: EXPECT_EQ(eeprom[i], 1); break;
      case 931: EXPECT_EQ(eeprom[i], 2); break;
      case 933: EXPECT_EQ(eeprom[i], 1); break;
      case 935: EXPECT_EQ(eeprom[i], 0xFF); break;
      default: ASSERT_EQ(eeprom[i], before[i]) << "byte " << i;  // 936 too: no selection
    }
  }
}

}  // namespace
