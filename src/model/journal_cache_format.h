#pragma once
// The journal cache of one module as bytes: the rows read so far and the two
// blocks that are read again to tell whether they still stand (block 0 and the
// block of the last row). The file is untrusted: every length is checked and
// anything that does not add up is no cache at all.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "model/journal_list.h"

namespace journal {

constexpr size_t kMaxSerialLength = 32;

struct JournalCache {
  std::string serial;                // the fiscal-memory serial it belongs to
  std::vector<JournalHeader> rows;   // records 0 ... n-1, recordIndex = position
  BlockBytes firstBlock{};           // block 0 as it was read
  BlockBytes lastBlock{};            // block (n-1)/2 as it was read

  bool lastRowMarked() const { return !rows.empty() && rows.back().lastRecord; }
  // Every row up to the header with the last-record mark (or the end of the header area).
  bool complete() const;
};

std::vector<uint8_t> EncodeJournalCache(const JournalCache& cache);
// nullopt for anything but a whole, undamaged cache in this format.
std::optional<JournalCache> DecodeJournalCache(std::span<const uint8_t> bytes);

// Largest file a cache can be (50 000 rows), so a reader can refuse more unread.
size_t MaxJournalCacheSize();

}  // namespace journal
