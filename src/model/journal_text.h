#pragma once
// A document's text in the journal: the blocks its range touches, the bytes
// of each block that belong to it, and the display text made of them.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace journal {

// A range larger than this (1 MiB) is no document text: it is refused before
// anything is read.
constexpr uint32_t kMaxTextBlocks = 2048;

struct TextBlocks {
  uint32_t first = 0;  // start rounded down to a block
  uint32_t count = 0;  // blocks from first up to end rounded up
  uint32_t start = 0, end = 0;  // the text's own range [start, end)
  uint32_t blockAddress(uint32_t j) const { return first + j * 512u; }  // j from 0
};

// The blocks of [start, end) in 32-bit journal addresses; nullopt when the
// range covers no block, does not fit 32 bits, or spans more than
// kMaxTextBlocks blocks.
std::optional<TextBlocks> TextBlocksOf(int64_t start, int64_t end);

// The bytes of the 512-byte block at blockAddress that lie inside [start, end).
std::span<const uint8_t> TextBytesInBlock(const TextBlocks& range, uint32_t blockAddress,
                                          std::span<const uint8_t> block);

// The display text of collected raw text (each block's bytes through
// BytesToText, concatenated): split into lines at CR LF, CR or LF, each line
// followed by CR LF.
std::string TextLines(std::string_view collected);

// Code page 852 -> 1250 while recoding is on. A character 1250 cannot hold
// is written in the escape notation ("~" decimal "~") and the rest of the
// text is still converted.
std::string TextFromDeviceCodePage(std::string_view text, bool recode);

}  // namespace journal
