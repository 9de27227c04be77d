#pragma once
// Texts in fixed-width records. The editable form writes a byte without a printable form as
// "~" decimal "~" (ESC is "~27~"); every other character stands for itself. Texts are strings of
// single bytes; a record is a span of its W bytes inside an image.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

constexpr uint8_t kEtx = 0x03;

// Record -> text. Kept as they are: 0x20 ... 0x7E, CR, LF and 0x80 ... 0xFF; any other byte
// becomes an escape, and so does "~" in the record variants ("~126~"), whose text is packed back
// (BytesToText keeps it bare). The ETX and zero variants stop at their terminator (not part of the text);
// with no terminator the whole record is unpacked.
std::string EtxRecordToText(std::span<const uint8_t> record);
std::string ZeroRecordToText(std::span<const uint8_t> record);
std::string BytesToText(std::span<const uint8_t> bytes);

// Text -> record of W = record.size() bytes: at most W - 1 stored bytes plus the terminator. An
// escape is one byte: between the tildes 1 ... 8 decimal digits worth 0 ... 255 (leading zeros
// accepted; no sign, blanks or hex prefix). A malformed escape fails, and so does a text of more
// than W - 1 stored bytes: a text is never cut without a word. A failed packing leaves the record
// untouched. Bytes after the terminator keep their values. A record of 0 bytes cannot be packed.
bool TextToEtxRecord(std::string_view text, std::span<uint8_t> record);
bool TextToZeroRecord(std::string_view text, std::span<uint8_t> record);
// As TextToEtxRecord; on success *count (when given) = stored bytes before the ETX.
bool TextToEtxRecordCounted(std::string_view text, std::span<uint8_t> record, uint16_t* count);

// The bytes the text stores once packed (an escape is one); nullopt for a malformed escape. A
// record of W bytes takes the text when this is at most W - 1.
std::optional<size_t> PackedLength(std::string_view text);

// Memo fields: each line followed by CR LF, the last one included.
std::string MemoLinesToText(const std::vector<std::string>& lines);
// Splits at CR LF, a lone CR or a lone LF, as a memo does; a final line break gives no empty
// last line, and an empty text gives no lines.
std::vector<std::string> TextToMemoLines(std::string_view text);
