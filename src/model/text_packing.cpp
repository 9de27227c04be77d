#include "model/text_packing.h"

#include <algorithm>
#include <optional>

namespace {

bool IsKeptByte(uint8_t b) {
  return (b >= 0x20 && b <= 0x7E) || b == '\r' || b == '\n' || b >= 0x80;
}

// A record's text goes back through the packing, where a bare "~" opens an escape: a stored "~"
// is shown as its escape so that it is stored again as itself.
std::string Unpack(std::span<const uint8_t> bytes, std::optional<uint8_t> terminator,
                   bool escapeTilde) {
  std::string text;
  text.reserve(bytes.size());
  for (uint8_t b : bytes) {
    if (terminator && b == *terminator) break;
    if (IsKeptByte(b) && !(escapeTilde && b == '~')) {
      text.push_back(static_cast<char>(b));
    } else {
      text.push_back('~');
      text += std::to_string(b);
      text.push_back('~');
    }
  }
  return text;
}

constexpr size_t kMaxEscapeChars = 8;

// Parses the escape whose opening tilde is at text[pos]. On success stores the byte and returns
// the position after the closing tilde.
std::optional<size_t> ParseEscape(std::string_view text, size_t pos, uint8_t& value) {
  size_t close = pos + 1;
  const size_t limit = std::min(text.size(), pos + 1 + kMaxEscapeChars + 1);
  while (close < limit && text[close] != '~') ++close;
  if (close >= limit || text[close] != '~') return std::nullopt;
  const std::string_view digits = text.substr(pos + 1, close - pos - 1);
  if (digits.empty()) return std::nullopt;
  unsigned number = 0;  // at most 8 digits: no overflow
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    number = number * 10 + static_cast<unsigned>(c - '0');
  }
  if (number > 255) return std::nullopt;
  value = static_cast<uint8_t>(number);
  return close + 1;
}

// Packs into a work area first so that a failure leaves the record as it was.
bool Pack(std::string_view text, std::span<uint8_t> record, uint8_t terminator, size_t* count) {
  const size_t w = record.size();
  if (w == 0) return false;
  std::vector<uint8_t> work(w);
  size_t n = 0;
  size_t p = 0;
  while (p < text.size()) {
    if (n == w - 1) return false;  // no room left for this byte and the terminator
    if (text[p] != '~') {
      work[n++] = static_cast<uint8_t>(text[p]);
      ++p;
      continue;
    }
    uint8_t value = 0;
    const auto next = ParseEscape(text, p, value);
    if (!next) return false;
    work[n++] = value;
    p = *next;
  }
  work[n] = terminator;
  std::copy(work.begin(), work.begin() + static_cast<std::ptrdiff_t>(n + 1), record.begin());
  if (count) *count = n;
  return true;
}

}  // namespace

std::string EtxRecordToText(std::span<const uint8_t> record) { return Unpack(record, kEtx, true); }

std::string ZeroRecordToText(std::span<const uint8_t> record) { return Unpack(record, 0, true); }

// Journal texts are only read, never packed back: a "~" stays readable as itself.
std::string BytesToText(std::span<const uint8_t> bytes) {
  return Unpack(bytes, std::nullopt, false);
}

bool TextToEtxRecord(std::string_view text, std::span<uint8_t> record) {
  return Pack(text, record, kEtx, nullptr);
}

bool TextToZeroRecord(std::string_view text, std::span<uint8_t> record) {
  return Pack(text, record, 0, nullptr);
}

bool TextToEtxRecordCounted(std::string_view text, std::span<uint8_t> record, uint16_t* count) {
  // The count travels as 16 bits; a record it cannot describe is refused rather than miscounted.
  if (record.size() > size_t{0xFFFF} + 1) return false;
  size_t stored = 0;
  if (!Pack(text, record, kEtx, &stored)) return false;
  if (count) *count = static_cast<uint16_t>(stored);
  return true;
}

std::optional<size_t> PackedLength(std::string_view text) {
  size_t n = 0;
  for (size_t p = 0; p < text.size(); ++n) {
    if (text[p] != '~') {
      ++p;
      continue;
    }
    uint8_t value = 0;
    const auto next = ParseEscape(text, p, value);
    if (!next) return std::nullopt;
    p = *next;
  }
  return n;
}

std::string MemoLinesToText(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& line : lines) {
    text += line;
    text += "\r\n";
  }
  return text;
}

std::vector<std::string> TextToMemoLines(std::string_view text) {
  std::vector<std::string> lines;
  size_t start = 0;
  size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c != '\r' && c != '\n') {
      ++i;
      continue;
    }
    lines.emplace_back(text.substr(start, i - start));
    i += (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ? 2 : 1;
    start = i;
  }
  if (start < text.size()) lines.emplace_back(text.substr(start));
  return lines;
}
