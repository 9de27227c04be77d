/*
 * Reads journal header blocks from a block device into a row list, and reuses a cached listing
 * when its first and last blocks still read the same. ListJournal checks the cache and then does
 * one of three things: ends at once, reads on after the last cached block, or starts over. Its
 * loop reads every further block through Reader, which reports progress, checks for a stop and
 * counts the reads. Each batch of new rows goes to feedback.rows and is searched for the target
 * number.
 */
#include "service/journal_listing.h"

#include <algorithm>

#include "link/block_device.h"
#include "link/thread_stop.h"

namespace {

using journal::BlockBytes;
using Clock = std::chrono::steady_clock;

// True when a equals the part of cached that starts at from. False when a would run past the end
// of cached: from 4 with 3 rows needs at least 7 cached rows.
bool SameRows(const std::vector<JournalHeader>& a, const std::vector<JournalHeader>& cached, size_t from) {
  if (from + a.size() > cached.size()) return false;
  return std::equal(a.begin(), a.end(), cached.begin() + static_cast<std::ptrdiff_t>(from));
}

// The cache's rows agree with the blocks it keeps (a file edited by hand, or
// damaged in a way its check sum missed, is not trusted).
bool CacheConsistent(const journal::JournalCache& c) {
  // An empty cache is never taken as consistent.
  if (c.rows.empty()) return false;
  const uint32_t last = journal::BlocksForRows(c.rows.size()) - 1;
  bool ended = false;
  std::vector<JournalHeader> first = journal::RowsOfBlock(0, c.firstBlock, 0, &ended);
  // The rows decoded from the stored first block are cut to the cache's row count, so a cache of
  // one row compares only that row.
  first.resize(std::min(first.size(), c.rows.size()));
  if (!SameRows(first, c.rows, 0)) return false;
  // With two rows a block, the last block's rows start at index last*2, and only the cached rows
  // from there on are compared.
  std::vector<JournalHeader> tail = journal::RowsOfBlock(last, c.lastBlock, size_t{last} * 2, &ended);
  tail.resize(std::min(tail.size(), c.rows.size() - size_t{last} * 2));
  return SameRows(tail, c.rows, size_t{last} * 2);
}

class Reader {
 public:
  Reader(BlockDevice& device, const JournalListFeedback& f) : device_(device), f_(f), started_(Clock::now()) {}

  enum class Read { Ok, Stopped, Failed };
  // The stop check comes first, then progress is reported, then block j is read at byte offset
  // j*kBlockSize.
  Read block(uint32_t j, BlockBytes& out) {
    if (stopped()) return Read::Stopped;
    if (f_.progress) f_.progress(progress(j));
    if (!device_.BlockRead(j * journal::kBlockSize, out.data(), MemorySelector::M)) {
      // A read broken off by a cancel is a stop, not a failure.
      return stopped() ? Read::Stopped : Read::Failed;
    }
    // Only successful reads are counted, and the rate is computed from this count.
    ++read_;
    return Read::Ok;
  }
  uint32_t blocksRead() const { return read_; }
  bool stopped() const { return f_.stopRequested ? f_.stopRequested() : CurrentThreadStopRequested(); }

 private:
  JournalListProgress progress(uint32_t j) const {
    JournalListProgress p;
    p.blocksRead = read_;
    p.nextBlock = j;
    const double seconds = std::chrono::duration<double>(Clock::now() - started_).count();
    // There is no estimate before the first read or with zero elapsed time, which also avoids a
    // division by zero. The min keeps a j past the limit from wrapping the unsigned subtraction.
    // At 2 blocks/s with 1000 blocks left, the estimate is 500 s.
    if (read_ > 0 && seconds > 0) {
      p.blocksPerSecond = read_ / seconds;
      p.secondsLeftAtMost = (journal::kListBlockLimit - std::min(j, journal::kListBlockLimit)) / p.blocksPerSecond;
    }
    return p;
  }

  BlockDevice& device_;
  const JournalListFeedback& f_;
  Clock::time_point started_;
  uint32_t read_ = 0;
};

// Only rows from `from` onward are searched, so rows that were already searched are not searched
// again. With no target it returns nullopt.
std::optional<JournalHeader> FirstWithNumber(const std::vector<JournalHeader>& rows, size_t from,
                                             std::optional<int64_t> target) {
  if (!target) return std::nullopt;
  for (size_t i = from; i < rows.size(); ++i)
    if (rows[i].number == *target) return rows[i];
  return std::nullopt;
}

}  // namespace

JournalListResult ListJournal(BlockDevice& device, std::optional<journal::JournalCache> cached,
                              std::optional<int64_t> target, const JournalListFeedback& feedback) {
  JournalListResult r;
  Reader reader(device, feedback);
  // Every return in ListJournal goes through finish, so the end and the block count are set on
  // each path out.
  auto finish = [&](JournalListResult::End end) {
    r.end = end;
    r.blocksRead = reader.blocksRead();
    return r;
  };
  auto failedRead = [&](Reader::Read how) {
    return finish(how == Reader::Read::Stopped ? JournalListResult::End::Stopped
                                               : JournalListResult::End::ReadFailed);
  };
  // Empty batches and a missing callback are skipped.
  auto post = [&](const std::vector<JournalHeader>& rows) {
    if (!rows.empty() && feedback.rows) feedback.rows(rows);
  };

  journal::JournalCache& c = r.cache;
  // The serial is kept even when the cached rows are dropped.
  if (cached) c.serial = cached->serial;
  std::optional<BlockBytes> block0;  // read by the check, kept for a fresh start
  uint32_t next = 0;
  bool ended = false;

  // A non-empty cache that fails the consistency check is reported as dropped. An empty cache is
  // not flagged, and it is not used either.
  if (cached && !cached->rows.empty() && !CacheConsistent(*cached)) r.cacheDropped = true;
  if (cached && !r.cacheDropped && CacheConsistent(*cached)) {
    const size_t n = cached->rows.size();
    const bool marked = cached->lastRowMarked();
    const uint32_t last = journal::BlocksForRows(n) - 1;
    BlockBytes fresh0{}, freshLast{};
    // Block 0 is read again first, and its copy is kept so that a fresh start need not read it
    // again.
    if (const auto how = reader.block(0, fresh0); how != Reader::Read::Ok) return failedRead(how);
    block0 = fresh0;
    bool holds = journal::BlockStillHolds(0, cached->firstBlock, fresh0, n, marked);
    // When the last cached row lies in block 0, one read serves both checks.
    if (holds && last > 0) {
      if (const auto how = reader.block(last, freshLast); how != Reader::Read::Ok) return failedRead(how);
      holds = journal::BlockStillHolds(last, cached->lastBlock, freshLast, n, marked);
    } else {
      freshLast = fresh0;
    }
    if (holds) {
      // The cache is taken over whole, and all its rows are posted in one call.
      c = std::move(*cached);
      post(c.rows);
      if (auto hit = FirstWithNumber(c.rows, 0, target)) {
        r.found = hit;
        return finish(JournalListResult::End::Found);
      }
      const uint32_t markAt = journal::RecordOffsetInBlock(c.rows.back().recordIndex);
      // The last cached row carried the mark, and the fresh block still holds 1 at that row's
      // offset, so the listing ends without reading on.
      if (marked && freshLast[markAt] == 1) return finish(JournalListResult::End::Complete);
      if (c.complete() && !marked) return finish(JournalListResult::End::Complete);
      // A document was added after the cached end: the mark has moved on.
      c.rows.back().lastRecord = false;
      const size_t before = c.rows.size();
      // Rows decoded from the fresh last block, starting at index before, are appended. ended is
      // set if that block holds the end.
      std::vector<JournalHeader> more = journal::RowsOfBlock(last, freshLast, before, &ended);
      c.rows.insert(c.rows.end(), more.begin(), more.end());
      c.lastBlock = freshLast;
      // When the last block is block 0, the stored first block is updated too, so the next
      // consistency check compares the current bytes.
      if (last == 0) c.firstBlock = freshLast;
      post(more);
      if (auto hit = FirstWithNumber(c.rows, before, target)) {
        r.found = hit;
        return finish(JournalListResult::End::Found);
      }
      // Reading goes on with the block after the cached end.
      next = last + 1;
    } else {
      r.cacheDropped = true;
    }
  }
  // next stays 0 only when the cache was not used, so this covers every fresh start: an empty
  // cache that keeps the serial.
  if (r.cacheDropped || next == 0) {
    const std::string serial = c.serial;
    c = journal::JournalCache{};
    c.serial = serial;
  }

  // The loop ends when a block reports the end or when kListBlockLimit is reached. Either way the
  // result is Complete.
  for (uint32_t j = next; !ended && j < journal::kListBlockLimit; ++j) {
    BlockBytes block{};
    if (j == 0 && block0) {
      block = *block0;
    } else if (const auto how = reader.block(j, block); how != Reader::Read::Ok) {
      return failedRead(how);
    }
    const size_t before = c.rows.size();
    std::vector<JournalHeader> more = journal::RowsOfBlock(j, block, before, &ended);
    c.rows.insert(c.rows.end(), more.begin(), more.end());
    // The first and last blocks are stored so that the next run can check the cache against the
    // module.
    if (j == 0) c.firstBlock = block;
    c.lastBlock = block;
    post(more);
    if (auto hit = FirstWithNumber(c.rows, before, target)) {
      r.found = hit;
      return finish(JournalListResult::End::Found);
    }
  }
  return finish(JournalListResult::End::Complete);
}
