#pragma once
// Listing the journal's headers: every block read once, two rows a block,
// from record 0 up to the header with the last-record mark (or record
// 49 999). With a module's cache only block 0 and the block of the last
// cached row are read again; when both still hold what the cache took from
// them, reading goes on after the cached end, otherwise the cache is dropped
// and the journal is read from the start. A search for a number stops at the
// first row that carries it, cached or read.
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "model/journal_cache_format.h"

class BlockDevice;

struct JournalListProgress {
  uint32_t blocksRead = 0;    // in this run, the checks included
  uint32_t nextBlock = 0;     // the block being read now
  double blocksPerSecond = 0; // 0 until a block has been read
  double secondsLeftAtMost = 0;  // up to the end of the header area at that rate
};

struct JournalListFeedback {
  // Rows in record order as they become known (the cached ones first, in one call).
  std::function<void(const std::vector<JournalHeader>& rows)> rows;
  std::function<void(const JournalListProgress&)> progress;  // before each block
  std::function<bool()> stopRequested;  // checked before each block; empty: the worker thread's stop request
};

struct JournalListResult {
  enum class End { Complete, Found, Stopped, ReadFailed };
  End end = End::ReadFailed;
  journal::JournalCache cache;       // the rows known now and their check blocks
  uint32_t blocksRead = 0;
  bool cacheDropped = false;         // the cache did not match the module
  std::optional<JournalHeader> found;  // End::Found
};

// target: the document number searched for (nullopt lists everything).
JournalListResult ListJournal(BlockDevice& device, std::optional<journal::JournalCache> cached,
                              std::optional<int64_t> target, const JournalListFeedback& feedback);
