#include "editors/page_text_codec.h"

#include <iconv.h>

#include <cerrno>
#include <vector>

namespace {

// Converts the whole input; nullopt when a character cannot be converted.
std::optional<std::string> convert(const char* to, const char* from, const std::string& in) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  std::vector<char> out(in.size() * 4 + 4);
  char* src = const_cast<char*>(in.data());
  size_t srcLeft = in.size();
  char* dst = out.data();
  size_t dstLeft = out.size();
  const size_t rc = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
  iconv_close(cd);
  if (rc == static_cast<size_t>(-1) || srcLeft != 0) return std::nullopt;
  return std::string(out.data(), dst);
}

}  // namespace

std::optional<std::string> PageTextToDevice(const QString& text, bool recode) {
  auto bytes = convert("CP1250", "UTF-8", text.toStdString());
  if (!bytes || !recode) return bytes;
  auto latin2 = convert("CP852", "CP1250", *bytes);
  return latin2 ? latin2 : bytes;
}

QString PageTextFromDevice(const std::string& bytes, bool recode) {
  std::string text = bytes;
  if (recode) {
    if (auto w = convert("CP1250", "CP852", bytes)) text = *w;
  }
  auto utf8 = convert("UTF-8", "CP1250", text);
  return utf8 ? QString::fromStdString(*utf8) : QString::fromLatin1(text.data(), text.size());
}
