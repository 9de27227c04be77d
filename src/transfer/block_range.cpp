/*
 * Rounds a byte range out to whole 512-byte blocks: [100, 1030) gives address 0 and count 3.
 */
#include "transfer/block_range.h"

std::optional<BlockSpan> BlocksOfRange(size_t first, size_t last, size_t imageSize) {
  if (first >= last || last > imageSize) return std::nullopt;
  const size_t a = first & ~size_t{511};
  const size_t e = (last + 511) & ~size_t{511};
  if (e > imageSize || e > UINT32_MAX) return std::nullopt;
  return BlockSpan{static_cast<uint32_t>(a), (e - a) / 512};
}
