/*
 * Turns raw 512-byte header blocks into list rows, two records per block, and checks whether a
 * block read again still matches the bytes the earlier rows came from.
 */
#include "model/journal_list.h"

#include <algorithm>

namespace journal {

std::vector<JournalHeader> RowsOfBlock(uint32_t blockIndex, std::span<const uint8_t> block, size_t rowCount,
                                       bool* ended) {
  std::vector<JournalHeader> rows;
  *ended = false;
  if (block.size() < kBlockSize) return rows;
  for (uint32_t half = 0; half < 2; ++half) {
    // Record index of this half: block 7 gives records 14 and 15.
    const int64_t k = int64_t{blockIndex} * 2 + half;
    if (k >= kSearchRecordLimit) {
      *ended = true;
      break;
    }
    if (k < static_cast<int64_t>(rowCount)) continue;
    JournalHeader h = DecodeJournalHeader(block.subspan(half * kRecordSize, kRecordSize));
    h.recordIndex = k;
    rows.push_back(h);
    if (h.lastRecord) {
      *ended = true;
      break;
    }
  }
  // The list also ends when this block's second record is the last one below kSearchRecordLimit,
  // even if no mark was met.
  if (int64_t{blockIndex} * 2 + 2 >= kSearchRecordLimit) *ended = true;
  return rows;
}

bool BlockStillHolds(uint32_t blockIndex, std::span<const uint8_t> kept, std::span<const uint8_t> fresh,
                     size_t rowCount, bool lastRowMarked) {
  if (kept.size() < kBlockSize || fresh.size() < kBlockSize) return false;
  for (uint32_t half = 0; half < 2; ++half) {
    const uint64_t k = uint64_t{blockIndex} * 2 + half;
    if (k >= rowCount) break;
    size_t from = half * kRecordSize;
    const size_t to = from + kRecordSize;
    if (k + 1 == rowCount && lastRowMarked) ++from;  // the mark goes when a document follows
    if (!std::equal(kept.begin() + from, kept.begin() + to, fresh.begin() + from)) return false;
  }
  return true;
}

}  // namespace journal
