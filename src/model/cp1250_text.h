#pragma once
// The screen shows a single-byte text as its code-page-1250 reading. Every byte 0x00 ... 0xFF has
// exactly one Unicode character, so read -> show -> write back returns the same bytes; the five
// bytes 1250 leaves undefined (0x81 0x83 0x88 0x90 0x98) show as private-use U+F700 + byte.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// Single bytes -> UTF-8.
std::string Cp1250ToUtf8(std::string_view bytes);

// UTF-8 -> single bytes. nullopt when a character has no byte (or the UTF-8 is malformed); then
// *badPosition (when given) = index of that character counted in characters from 0. Every
// character before it has a byte and lies in the basic plane, so the index is also its position
// in a UTF-16 string such as the text of an edit field.
std::optional<std::string> Utf8ToCp1250(std::string_view utf8, size_t* badPosition = nullptr);

// The Unicode character of one byte, and the byte of one character (nullopt when none).
char32_t Cp1250ByteToUnicode(unsigned char byte);
std::optional<unsigned char> UnicodeToCp1250Byte(char32_t ch);
