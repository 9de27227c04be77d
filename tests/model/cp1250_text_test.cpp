/*
 * Checks Windows-1250 to UTF-8 conversion against the C library's iconv table and checks the
 * position reported for characters that have no 1250 byte. The five bytes the table leaves
 * undefined are given private-use code points, so every byte still round-trips.
 */
#include "model/cp1250_text.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <algorithm>

namespace {

// What the C library's own 1250 table says about one byte; nullopt where it has no character.
std::optional<std::string> LibraryReading(unsigned char byte) {
  // A system without the CP1250 converter also returns nullopt, which makes the assertion below
  // fail instead of skipping the byte.
  iconv_t cd = iconv_open("UTF-8", "CP1250");
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  char in[1] = {static_cast<char>(byte)};
  char out[8] = {};
  char* inPtr = in;
  char* outPtr = out;
  size_t inLeft = 1, outLeft = sizeof out;
  const size_t r = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
  iconv_close(cd);
  if (r == static_cast<size_t>(-1)) return std::nullopt;
  return std::string(out, sizeof out - outLeft);
}

TEST(Cp1250Text, EveryByteRoundTripsAndDefinedBytesMatchTheLibrary) {
  // These bytes have no 1250 character; each is mapped to U+F700 plus the byte, so 0x81 becomes
  // U+F781 and still converts back to 0x81.
  const unsigned char undefined[] = {0x81, 0x83, 0x88, 0x90, 0x98};
  std::string all;
  for (int b = 0; b < 256; ++b) {
    const auto byte = static_cast<unsigned char>(b);
    all.push_back(static_cast<char>(byte));
    const std::string shown = Cp1250ToUtf8(std::string(1, static_cast<char>(byte)));
    const bool isUndefined = std::find(std::begin(undefined), std::end(undefined), byte) !=
                             std::end(undefined);
    if (isUndefined) {
      EXPECT_EQ(Cp1250ByteToUnicode(byte), char32_t{0xF700u + byte}) << b;
    } else {
      const auto library = LibraryReading(byte);
      ASSERT_TRUE(library) << "library has no character for " << b;
      EXPECT_EQ(shown, *library) << "byte " << b;
    }
    EXPECT_EQ(Utf8ToCp1250(shown), std::string(1, static_cast<char>(byte))) << b;
  }
  // The full 256-byte string converted in one call must round-trip as well.
  EXPECT_EQ(Utf8ToCp1250(Cp1250ToUtf8(all)), all);
}

TEST(Cp1250Text, KnownCharacters) {
  EXPECT_EQ(Cp1250ToUtf8("\x8Elt\xFD k\xF4\xF2"), "Žltý kôň");
  EXPECT_EQ(Utf8ToCp1250("Čaj €5 „x“"), std::string("\xC8" "aj \x80" "5 \x84x\x93"));
  EXPECT_EQ(Utf8ToCp1250(""), std::string());
}

// The position counts characters before the bad one, not bytes: after the three 2-byte letters
// "čšž" the emoji is at 3.
TEST(Cp1250Text, CharacterWithoutByteIsReportedWithItsPosition) {
  struct Case {
    const char* utf8;
    size_t position;
  };
  const Case cases[] = {
      {"ab\xE2\x82\xBD", 2},            // ₽ (ruble sign)
      {"čšž\xF0\x9F\x98\x80x", 3},      // emoji after three 2-byte characters
      {"\xEF\x9D\x81", 0},              // U+F741: private use but not one of the five bytes
      {"a\xC3", 1},                     // truncated sequence
      {"a\xC0\x81", 1},                 // overlong encoding
      {"ab\xED\xA0\x80", 2},            // surrogate
      {"\xFF", 0},
  };
  for (const auto& c : cases) {
    // The 999 start value shows that the position really is written when the conversion fails.
    size_t position = 999;
    EXPECT_EQ(Utf8ToCp1250(c.utf8, &position), std::nullopt) << c.utf8;
    EXPECT_EQ(position, c.position) << c.utf8;
  }
}

}  // namespace
