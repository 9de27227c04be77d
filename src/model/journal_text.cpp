/*
 * Maps a document's [start, end) journal range onto 512-byte blocks, cuts each block read down to
 * the bytes inside the range, and turns the collected bytes into display text. Recoding goes
 * through a per-byte table built once. TextBlocksOf runs first, and its TextBlocks drives which
 * blocks TextBytesInBlock is applied to.
 */
#include "model/journal_text.h"

#include <algorithm>
#include <array>
#include <mutex>

#include "model/code_page.h"
#include "model/text_packing.h"

namespace journal {

std::optional<TextBlocks> TextBlocksOf(int64_t start, int64_t end) {
  if (start < 0 || end < 0 || start > UINT32_MAX || end > UINT32_MAX) return std::nullopt;
  const uint32_t s = static_cast<uint32_t>(start), e = static_cast<uint32_t>(end);
  // Example: start 1000, end 1600 gives a = 512 and b = 2048, so count = 3 blocks, at 512, 1024
  // and 1536.
  const uint32_t a = s & ~511u;
  const uint32_t b = (e + 511u) & ~511u;  // wraps to 0 at the top of the address space
  if (a >= b) return std::nullopt;
  const uint32_t count = (b - a) / 512u;
  if (count > kMaxTextBlocks) return std::nullopt;
  return TextBlocks{a, count, s, e};
}

std::span<const uint8_t> TextBytesInBlock(const TextBlocks& range, uint32_t blockAddress,
                                          std::span<const uint8_t> block) {
  const uint64_t blockEnd = uint64_t{blockAddress} + block.size();
  // Done in 64 bits so that a block at the top of the 32-bit range does not wrap its end.
  const uint64_t from = std::max<uint64_t>(range.start, blockAddress);
  const uint64_t to = std::min<uint64_t>(range.end, blockEnd);
  if (from >= to) return {};
  return block.subspan(static_cast<size_t>(from - blockAddress), static_cast<size_t>(to - from));
}

std::string TextLines(std::string_view collected) {
  return MemoLinesToText(TextToMemoLines(collected));
}

namespace {

// One conversion per byte value, made once: a whole document goes through
// the table, and a character without a 1250 form spoils only itself.
const std::array<std::string, 256>& DeviceToScreenTable() {
  static std::array<std::string, 256> table;
  static std::once_flag made;
  std::call_once(made, [] {
    for (int b = 0; b < 256; ++b) {
      const std::string one(1, static_cast<char>(b));
      std::string converted = FromDeviceCodePage(one, true);
      // A byte whose conversion is not exactly one byte is stored as its escape, e.g. byte 200
      // becomes "~200~".
      table[b] = converted.size() == 1 ? converted : "~" + std::to_string(b) + "~";
    }
  });
  return table;
}

}  // namespace

std::string TextFromDeviceCodePage(std::string_view text, bool recode) {
  if (!recode) return std::string(text);
  const auto& table = DeviceToScreenTable();
  std::string out;
  out.reserve(text.size());
  for (char c : text) out += table[static_cast<uint8_t>(c)];
  return out;
}

}  // namespace journal
