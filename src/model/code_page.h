#pragma once
// The module prints in code page 852; the PC edits in 1250. While automatic recoding is on, texts
// are converted on their way to and from the module; while it is off, bytes pass unchanged. The
// caller passes the switch at every call, so a change takes effect at the next conversion.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// 1250 -> 852. Stops at the first character 852 cannot hold: the text before it is converted
// and the rest is dropped. Off, or iconv unavailable: the text unchanged. Same length otherwise.
std::string ToDeviceCodePage(std::string_view text, bool autoRecode);
// 852 -> 1250, with the same rules.
std::string FromDeviceCodePage(std::string_view text, bool autoRecode);

// One byte at a time, for texts that must come back exactly: the 1250 byte of an 852 byte and the
// reverse; nullopt when the other code page has no such character (852 box drawing, 1250
// typographic quotes).
std::optional<uint8_t> Cp852ByteTo1250(uint8_t byte);
std::optional<uint8_t> Cp1250ByteTo852(uint8_t byte);

// 852 -> 1250 for a text in the escape notation (escapes are ASCII and pass unchanged). A byte
// 1250 lacks becomes its escape "~b~" instead of ending the text, so that packing the shown text
// stores that byte again. Off: the text unchanged.
std::string FromDeviceCodePageEscaped(std::string_view text, bool autoRecode);
// 1250 -> 852 that refuses (nullopt) rather than cuts when a character has no 852 byte, so a
// save never stores a shortened text as if it were whole. Off: the text unchanged.
std::optional<std::string> ToDeviceCodePageWhole(std::string_view text, bool autoRecode);
