/*
 * Converts header text files to and from memo text, and reads and writes them whole. Loading
 * chooses UTF-8 or code page 1250 from the bytes, drops a UTF-8 mark, splits the lines with
 * TextToMemoLines and joins them with '\n'. Saving converts to 1250 and ends every line with CR
 * LF.
 */
#include "fiscal/header_text_file.h"

#include <cstdio>
#include <cstdint>
#include <vector>

#include "model/cp1250_text.h"
#include "model/image_file.h"
#include "model/text_packing.h"
#include "model/utf8_check.h"

namespace {
constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
}  // namespace

bool IsUtf8HeaderFile(std::string_view fileBytes) {
  // With a mark, valid UTF-8 is enough even when every byte is ASCII.
  if (fileBytes.starts_with(kUtf8Mark)) return IsValidUtf8(fileBytes);
  bool nonAscii = false;
  for (char c : fileBytes)
    if (static_cast<unsigned char>(c) >= 0x80) nonAscii = true;
  // A pure-ASCII file such as "abc" gives false; it reads the same either way.
  return nonAscii && IsValidUtf8(fileBytes);
}

std::string HeaderFileToMemo(std::string_view fileBytes) {
  // Editors on Linux save UTF-8; the tool's own files and older ones are in
  // code page 1250, where Slovak text is almost never valid UTF-8.
  const bool utf8 = IsUtf8HeaderFile(fileBytes);
  // The mark is stripped only when the file is taken as UTF-8. Invalid UTF-8 after a mark is
  // converted from 1250 with the mark bytes kept.
  if (utf8 && fileBytes.starts_with(kUtf8Mark)) fileBytes.remove_prefix(kUtf8Mark.size());
  std::string memo;
  bool first = true;
  for (const std::string& line : TextToMemoLines(fileBytes)) {
    if (!first) memo += '\n';
    first = false;
    memo += utf8 ? line : Cp1250ToUtf8(line);
  }
  return memo;
}

std::optional<std::string> MemoToHeaderFile(std::string_view memoUtf8) {
  // For example, "a\nb" becomes "a\r\nb\r\n", while an empty memo gives an empty file with no CR
  // LF.
  if (memoUtf8.empty()) return std::string();
  const std::optional<std::string> bytes = Utf8ToCp1250(memoUtf8);
  if (!bytes) return std::nullopt;
  std::string file;
  file.reserve(bytes->size() + bytes->size() / 16 + 2);
  for (char c : *bytes) {
    if (c == '\n')
      file += "\r\n";
    else
      file += c;
  }
  return file + "\r\n";
}

std::string HeaderFileTooLargeText() {
  return "Súbor je príliš veľký (viac ako " + std::to_string(kMaxHeaderFileBytes) + " bajtov).";
}

std::optional<std::string> ReadHeaderFile(const std::string& path, bool* tooLarge) {
  if (tooLarge) *tooLarge = false;
  std::vector<uint8_t> bytes;
  // Reading one byte past the limit tells an overlong file from one exactly at the limit.
  if (!ReadFileBytes(path, kMaxHeaderFileBytes + 1, bytes).ok()) return std::nullopt;
  if (bytes.size() > kMaxHeaderFileBytes) {
    if (tooLarge) *tooLarge = true;
    return std::nullopt;
  }
  return std::string(bytes.begin(), bytes.end());
}

bool WriteHeaderFile(const std::string& path, std::string_view bytes) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  // An empty text skips fwrite but still creates or truncates the file.
  const size_t written = bytes.empty() ? 0 : std::fwrite(bytes.data(), 1, bytes.size(), file);
  // A full disk may only show when the buffer is flushed at close.
  const bool closed = std::fclose(file) == 0;
  return written == bytes.size() && closed;
}
