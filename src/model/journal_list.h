#pragma once
// The journal's headers as a list: rows 0 ... n-1 in record order, read two
// to a block, and what a block read again must still hold for the rows taken
// from it to stand. Pure functions; the reading is done elsewhere.
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "model/journal_header.h"

namespace journal {

using BlockBytes = std::array<uint8_t, kBlockSize>;

// Blocks holding rows 0 ... rowCount-1.
constexpr uint32_t BlocksForRows(size_t rowCount) { return static_cast<uint32_t>((rowCount + 1) / 2); }
constexpr uint32_t kListBlockLimit = static_cast<uint32_t>(kSearchRecordLimit / 2);  // 25 000

// The rows a block adds to a list of rowCount rows: its records from
// rowCount on, up to and including a record with the last-record mark.
// *ended is set when such a record was met or the header area ends.
std::vector<JournalHeader> RowsOfBlock(uint32_t blockIndex, std::span<const uint8_t> block, size_t rowCount,
                                       bool* ended);

// Whether block blockIndex read again (fresh) still holds what the first
// rowCount rows took from it when it was read before (kept). The journal only
// grows: a new document clears the mark of the header before it and fills the
// records after it, so the mark byte of a marked last row and the records
// after the rows are not compared.
bool BlockStillHolds(uint32_t blockIndex, std::span<const uint8_t> kept, std::span<const uint8_t> fresh,
                     size_t rowCount, bool lastRowMarked);

}  // namespace journal
