#include "model/code_page.h"

#include <iconv.h>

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

}  // namespace

std::string ToDeviceCodePage(std::string_view text, bool autoRecode) {
  if (!autoRecode) return std::string(text);
  return Convert(text, "cp852", "CP1250");
}

std::string FromDeviceCodePage(std::string_view text, bool autoRecode) {
  if (!autoRecode) return std::string(text);
  return Convert(text, "cp1250", "CP852");
}
