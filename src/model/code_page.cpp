#include "model/code_page.h"

#include <iconv.h>

#include <array>
#include <vector>

namespace {

// One descriptor per call, closed before returning. The output budget is the input length: both
// code pages are single-byte, so a complete conversion fills it exactly.
std::string Convert(std::string_view text, const char* to, const char* from) {
  if (text.empty()) return std::string();
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::string(text);

  std::vector<char> in(text.begin(), text.end());
  std::vector<char> out(text.size());
  char* inPtr = in.data();
  size_t inLeft = in.size();
  char* outPtr = out.data();
  size_t outLeft = out.size();
  // On a character the target cannot hold iconv stops there; what it converted before stands
  // and the rest is dropped.
  iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
  iconv_close(cd);
  return std::string(out.data(), out.size() - outLeft);
}

using ByteTable = std::array<std::optional<uint8_t>, 256>;

// Both code pages are single-byte, so a per-byte table built once through iconv is the whole
// conversion. A byte iconv cannot convert stays without a counterpart.
ByteTable BuildTable(const char* to, const char* from) {
  ByteTable table;
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    for (int b = 0; b < 256; ++b) table[b] = static_cast<uint8_t>(b);
    return table;
  }
  for (int b = 0; b < 256; ++b) {
    char in = static_cast<char>(b);
    char out[4] = {};
    char* inPtr = &in;
    size_t inLeft = 1;
    char* outPtr = out;
    size_t outLeft = sizeof out;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);  // reset any shift state
    const size_t rc = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    if (rc != static_cast<size_t>(-1) && inLeft == 0 && sizeof out - outLeft == 1)
      table[b] = static_cast<uint8_t>(out[0]);
  }
  iconv_close(cd);
  return table;
}

const ByteTable& From852Table() {
  static const ByteTable table = BuildTable("cp1250", "CP852");
  return table;
}

const ByteTable& To852Table() {
  static const ByteTable table = BuildTable("cp852", "CP1250");
  return table;
}

}  // namespace

std::optional<uint8_t> Cp852ByteTo1250(uint8_t byte) { return From852Table()[byte]; }

std::optional<uint8_t> Cp1250ByteTo852(uint8_t byte) { return To852Table()[byte]; }

std::string FromDeviceCodePageEscaped(std::string_view text, bool autoRecode) {
  if (!autoRecode) return std::string(text);
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    const uint8_t b = static_cast<uint8_t>(c);
    if (const auto converted = Cp852ByteTo1250(b)) {
      out.push_back(static_cast<char>(*converted));
    } else {
      out += '~';
      out += std::to_string(b);
      out += '~';
    }
  }
  return out;
}

std::optional<std::string> ToDeviceCodePageWhole(std::string_view text, bool autoRecode) {
  if (!autoRecode) return std::string(text);
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    const auto converted = Cp1250ByteTo852(static_cast<uint8_t>(c));
    if (!converted) return std::nullopt;
    out.push_back(static_cast<char>(*converted));
  }
  return out;
}

std::string ToDeviceCodePage(std::string_view text, bool autoRecode) {
  if (!autoRecode) return std::string(text);
  return Convert(text, "cp852", "CP1250");
}

std::string FromDeviceCodePage(std::string_view text, bool autoRecode) {
  if (!autoRecode) return std::string(text);
  return Convert(text, "cp1250", "CP852");
}
