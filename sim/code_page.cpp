/*
 * Converts text between UTF-8, code page 852 and code page 1250 with iconv. Each character is
 * converted on its own, so one that cannot be converted turns into '?' and the whole string still
 * succeeds. When iconv cannot open the pair, ASCII bytes pass unchanged and every other byte
 * becomes '?'.
 */
#include "code_page.h"

#include <iconv.h>

namespace {
// One character at a time, so a letter the target lacks becomes '?' and the rest survives.
std::string convert(const char* to, const char* from, std::string_view in, size_t unitMax) {
  std::string out;
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    for (char c : in) out.push_back(static_cast<unsigned char>(c) < 0x80 ? c : '?');
    return out;
  }
  size_t i = 0;
  while (i < in.size()) {
    bool done = false;
    // Tries lengths from 1 to unitMax (4 for UTF-8) until some length converts completely. The il
    // == 0 test rejects a sequence that was only partly consumed.
    for (size_t len = 1; len <= unitMax && i + len <= in.size() && !done; ++len) {
      char src[8];
      char dst[8];
      in.copy(src, len, i);
      char* ip = src;
      char* op = dst;
      size_t il = len, ol = sizeof dst;
      // Resets the conversion state so that an earlier failed attempt leaves nothing behind.
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
      if (iconv(cd, &ip, &il, &op, &ol) != static_cast<size_t>(-1) && il == 0) {
        out.append(dst, static_cast<size_t>(op - dst));
        i += len;
        done = true;
      }
    }
    if (!done) {
      out.push_back('?');
      ++i;
      while (i < in.size() && (static_cast<unsigned char>(in[i]) & 0xC0) == 0x80 && unitMax > 1) ++i;
    }
  }
  iconv_close(cd);
  return out;
}
}  // namespace

std::string utf8ToCp852(std::string_view utf8) { return convert("CP852", "UTF-8", utf8, 4); }

uint8_t cp852ToCp1250(uint8_t b) {
  if (b < 0x80) return b;
  char c = static_cast<char>(b);
  std::string r = convert("CP1250", "CP852", std::string_view(&c, 1), 1);
  // Any result other than exactly one byte counts as having no counterpart.
  return r.size() == 1 ? static_cast<uint8_t>(r[0]) : static_cast<uint8_t>('?');
}
