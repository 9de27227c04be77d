/*
 * Moves the code-table page's data between the image and plain values. It decodes and encodes the
 * choice bytes, copies the two 128-byte columns in and out at their fixed addresses, parses a
 * cell's text to a byte, and joins the columns into the 256-byte file.
 */
#include "editors/code_table.h"

#include <algorithm>

#include "model/memory_image.h"

namespace code_table {

std::optional<int> DecodeChoice(uint8_t byte) {
  if (byte == '1') return 1;
  if (byte == '2') return 2;
  return std::nullopt;
}

void EncodeChoice(std::optional<int> choice, MemoryImage& image, size_t address) {
  if (choice == 1) image[address] = '1';
  if (choice == 2) image[address] = '2';
}

Columns ReadColumns(const MemoryImage& image) {
  Columns c;
  // Copies kRows bytes starting at each column address into the matching array; WriteColumns
  // copies them back to the same addresses.
  std::copy_n(image.data() + kWindowsColumn, kRows, c.windows.begin());
  std::copy_n(image.data() + kLatin2Column, kRows, c.latin2.begin());
  return c;
}

void WriteColumns(const Columns& columns, MemoryImage& image) {
  std::copy(columns.windows.begin(), columns.windows.end(), image.data() + kWindowsColumn);
  std::copy(columns.latin2.begin(), columns.latin2.end(), image.data() + kLatin2Column);
}

std::optional<uint8_t> ParseCell(std::string_view text) {
  auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  bool negative = false;
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  // Ten digits already exceed what a cell could mean; refuse rather than overflow.
  if (text.empty() || text.size() > 9) return std::nullopt;
  // With at most nine digits, the value stays below 10^9, which fits in long.
  long value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (negative) value = -value;
  // A negative value wraps through the unsigned conversion before masking, so "-256" gives 0, and
  // "257" gives 1.
  return static_cast<uint8_t>(static_cast<unsigned long>(value) & 0xFF);
}

std::vector<uint8_t> BuildTableFile(const Columns& columns) {
  std::vector<uint8_t> file(columns.windows.begin(), columns.windows.end());
  // The Windows column fills bytes 0 to 127 and the Latin 2 column bytes 128 to 255.
  file.insert(file.end(), columns.latin2.begin(), columns.latin2.end());
  return file;
}

}  // namespace code_table
