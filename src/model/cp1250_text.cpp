/*
 * Converts between single bytes read as code page 1250 and UTF-8 through a 128-entry table for
 * bytes 0x80 and up, while lower bytes map to themselves. Decoding goes byte, then table entry,
 * then UTF-8; encoding goes UTF-8, then code point, then a search of the table, failing at the
 * first character that has no byte.
 */
#include "model/cp1250_text.h"

#include <array>
#include <cstdint>

namespace {

// Code page 1250, bytes 0x80 ... 0xFF. The five undefined bytes hold U+F700 + byte so that
// every byte has a character of its own.
constexpr std::array<char16_t, 128> kHighHalf{
    0x20AC, 0xF781, 0x201A, 0xF783, 0x201E, 0x2026, 0x2020, 0x2021,  // 0x80
    0xF788, 0x2030, 0x0160, 0x2039, 0x015A, 0x0164, 0x017D, 0x0179,  // 0x88
    0xF790, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 0x90
    0xF798, 0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A,  // 0x98
    0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6, 0x00A7,  // 0xA0
    0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B,  // 0xA8
    0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7,  // 0xB0
    0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C,  // 0xB8
    0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7,  // 0xC0
    0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E,  // 0xC8
    0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7,  // 0xD0
    0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF,  // 0xD8
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7,  // 0xE0
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F,  // 0xE8
    0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7,  // 0xF0
    0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,  // 0xF8
};

void AppendUtf8(std::string& out, char32_t ch) {
  if (ch < 0x80) {
    out.push_back(static_cast<char>(ch));
  } else if (ch < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (ch >> 6)));
    out.push_back(static_cast<char>(0x80 | (ch & 0x3F)));
  } else {
    // The table holds only basic-plane characters.
    out.push_back(static_cast<char>(0xE0 | (ch >> 12)));
    out.push_back(static_cast<char>(0x80 | ((ch >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (ch & 0x3F)));
  }
}

// Decodes one UTF-8 character at s[pos]; advances pos. nullopt on a malformed sequence
// (overlong forms, surrogates and values past U+10FFFF included).
std::optional<char32_t> NextUtf8(std::string_view s, size_t& pos) {
  // Requires pos < s.size(); the caller's loop keeps it.
  const auto byte = [&](size_t i) { return static_cast<uint8_t>(s[i]); };
  const uint8_t lead = byte(pos);
  size_t len = 0;
  char32_t ch = 0;
  char32_t min = 0;
  if (lead < 0x80) {
    ++pos;
    return lead;
  } else if ((lead & 0xE0) == 0xC0) {
    len = 2, ch = lead & 0x1F, min = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    len = 3, ch = lead & 0x0F, min = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    len = 4, ch = lead & 0x07, min = 0x10000;
  } else {
    return std::nullopt;
  }
  // A sequence cut off by the end of the text is malformed.
  if (s.size() - pos < len) return std::nullopt;
  for (size_t i = 1; i < len; ++i) {
    const uint8_t b = byte(pos + i);
    if ((b & 0xC0) != 0x80) return std::nullopt;
    ch = (ch << 6) | (b & 0x3F);
  }
  // min rejects overlong forms: C0 80 decodes to 0, below 0x80, and fails. Leads F5 to F7 give
  // values past 0x10FFFF and fail as well.
  if (ch < min || ch > 0x10FFFF || (ch >= 0xD800 && ch <= 0xDFFF)) return std::nullopt;
  pos += len;
  return ch;
}

}  // namespace

char32_t Cp1250ByteToUnicode(unsigned char byte) {
  return byte < 0x80 ? char32_t{byte} : char32_t{kHighHalf[byte - 0x80]};
}

std::optional<unsigned char> UnicodeToCp1250Byte(char32_t ch) {
  if (ch < 0x80) return static_cast<unsigned char>(ch);
  // Linear search: at most 128 comparisons per character, and the first match is taken.
  for (size_t i = 0; i < kHighHalf.size(); ++i) {
    if (kHighHalf[i] == ch) return static_cast<unsigned char>(0x80 + i);
  }
  return std::nullopt;
}

std::string Cp1250ToUtf8(std::string_view bytes) {
  std::string out;
  // Twice the input covers two-byte characters; three-byte ones may make the string grow.
  out.reserve(bytes.size() * 2);
  for (char c : bytes) AppendUtf8(out, Cp1250ByteToUnicode(static_cast<unsigned char>(c)));
  return out;
}

std::optional<std::string> Utf8ToCp1250(std::string_view utf8, size_t* badPosition) {
  std::string out;
  out.reserve(utf8.size());
  size_t pos = 0;
  // index counts characters, not bytes: for "ab" followed by a stray 0xFF byte, the failure is
  // reported at 2.
  size_t index = 0;
  while (pos < utf8.size()) {
    const auto ch = NextUtf8(utf8, pos);
    const auto byte = ch ? UnicodeToCp1250Byte(*ch) : std::nullopt;
    if (!byte) {
      if (badPosition) *badPosition = index;
      // Nothing of the partial output is returned.
      return std::nullopt;
    }
    out.push_back(static_cast<char>(*byte));
    ++index;
  }
  return out;
}
