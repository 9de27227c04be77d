#pragma once
// Which 512-byte blocks a byte range of an image touches.
#include <cstddef>
#include <cstdint>
#include <optional>

struct BlockSpan {
  uint32_t firstAddress = 0;  // device address (and image offset) of the first block
  size_t count = 0;           // number of whole blocks
  uint32_t address(size_t i) const { return firstAddress + static_cast<uint32_t>(512 * i); }
  size_t endOffset() const { return firstAddress + 512 * count; }
};

// Whole blocks covering [first, last): from first rounded down to last rounded
// up. nullopt when the range is empty or its blocks would run past imageSize,
// so a transfer never reads or writes outside the image.
std::optional<BlockSpan> BlocksOfRange(size_t first, size_t last, size_t imageSize);
