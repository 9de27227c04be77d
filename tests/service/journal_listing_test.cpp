// The journal listing over a memory behind the block interface: which blocks
// it reads with and without a cache, and what it keeps when it stops early.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <numeric>

#include "reports/journal_records.h"
#include "service/journal_cache_store.h"
#include "service/journal_listing.h"
#include "support/scratch_files.h"
#include "transfer/fake_block_device.h"

namespace {

std::vector<uint32_t> Numbers(size_t n, uint32_t first = 1) {
  std::vector<uint32_t> v(n);
  std::iota(v.begin(), v.end(), first);
  return v;
}

// A journal device of `numbers` documents, room for more.
struct Journal {
  explicit Journal(const std::vector<uint32_t>& numbers, size_t capacity = 4096) : device(capacity * 256) {
    PutHeaders(device.memory, numbers);
  }
  // Reads per block address since the last call.
  std::map<uint32_t, int> reads() {
    std::map<uint32_t, int> out;
    const auto calls = device.calls();
    for (size_t i = seen; i < calls.size(); ++i) ++out[calls[i].address];
    seen = calls.size();
    return out;
  }
  JournalListResult list(std::optional<journal::JournalCache> cache = std::nullopt,
                         std::optional<int64_t> target = std::nullopt, JournalListFeedback f = {}) {
    if (!f.stopRequested) f.stopRequested = [] { return false; };
    return ListJournal(device, std::move(cache), target, f);
  }
  FakeBlockDevice device;
  size_t seen = 0;
};

bool EachOnce(const std::map<uint32_t, int>& reads) {
  return std::all_of(reads.begin(), reads.end(), [](const auto& r) { return r.second == 1; });
}

TEST(JournalListing, ReadsEveryBlockOnceAndTheCacheThenOnlyTwo) {
  Journal j(Numbers(3000));
  const JournalListResult first = j.list();
  ASSERT_EQ(first.end, JournalListResult::End::Complete);
  ASSERT_EQ(first.cache.rows.size(), 3000u);
  EXPECT_EQ(first.cache.rows[2999].number, 3000);
  EXPECT_TRUE(first.cache.rows[2999].lastRecord);
  const auto reads = j.reads();
  EXPECT_EQ(reads.size(), 1500u);
  EXPECT_TRUE(EachOnce(reads));

  const JournalListResult second = j.list(first.cache);
  EXPECT_EQ(second.end, JournalListResult::End::Complete);
  EXPECT_EQ(second.cache.rows, first.cache.rows);
  EXPECT_EQ(j.reads(), (std::map<uint32_t, int>{{0, 1}, {1499 * 512, 1}}));

  // Any listed number is found from the cache after the two checks.
  for (int64_t number : {1, 2, 1500, 2999, 3000}) {
    const JournalListResult found = j.list(first.cache, number);
    ASSERT_EQ(found.end, JournalListResult::End::Found) << number;
    EXPECT_EQ(found.found->recordIndex, number - 1);
    EXPECT_LE(j.reads().size(), 2u) << number;
  }
}

TEST(JournalListing, AppendedDocumentsAreReadAfterTheChecksOnly) {
  // An odd and an even count: the mark sits in the first or the second half of the last block.
  for (size_t count : {3000u, 2999u}) {
    Journal j(Numbers(count));
    const JournalListResult before = j.list();
    j.reads();
    PutHeaders(j.device.memory, Numbers(count + 10));  // the module clears the old mark as it appends
    const JournalListResult after = j.list(before.cache);
    ASSERT_EQ(after.end, JournalListResult::End::Complete) << count;
    EXPECT_FALSE(after.cacheDropped);
    ASSERT_EQ(after.cache.rows.size(), count + 10);
    EXPECT_FALSE(after.cache.rows[count - 1].lastRecord);
    EXPECT_TRUE(after.cache.rows.back().lastRecord);
    const auto reads = j.reads();
    EXPECT_TRUE(EachOnce(reads));
    const uint32_t lastCached = static_cast<uint32_t>((count - 1) / 2);
    const uint32_t lastNow = static_cast<uint32_t>((count + 9) / 2);
    // block 0, the last cached block, and the blocks after it up to the new end
    EXPECT_EQ(reads.size(), 2u + (lastNow - lastCached)) << count;
    EXPECT_EQ(reads.count(0), 1u);
    EXPECT_EQ(reads.count(lastCached * 512), 1u);
    // A search for a new number after the append continues from the cached end too.
    Journal again(std::vector<uint32_t>{});
    again.device.memory = j.device.memory;
    const JournalListResult search = again.list(before.cache, static_cast<int64_t>(count + 10));
    EXPECT_EQ(search.end, JournalListResult::End::Found);
    EXPECT_EQ(again.reads().size(), 2u + (lastNow - lastCached));
  }
}

TEST(JournalListing, AChangedCheckBlockDropsTheCacheAndReadsAllAgain) {
  struct Case {
    const char* what;
    std::function<void(std::vector<uint8_t>&)> change;
  };
  const Case cases[] = {
      {"another journal (block 0)", [](std::vector<uint8_t>& m) { PutHeaders(m, Numbers(3000, 7001)); }},
      {"a cleared journal", [](std::vector<uint8_t>& m) { std::fill(m.begin(), m.end(), 0); PutHeaders(m, {1}); }},
      {"the last cached block", [](std::vector<uint8_t>& m) { m[1499 * 512 + 3] ^= 0x40; }},
  };
  for (const Case& c : cases) {
    Journal j(Numbers(3000));
    const JournalListResult before = j.list();
    j.reads();
    c.change(j.device.memory);
    const JournalListResult after = j.list(before.cache);
    EXPECT_TRUE(after.cacheDropped) << c.what;
    EXPECT_EQ(after.end, JournalListResult::End::Complete) << c.what;
    const auto reads = j.reads();
    EXPECT_EQ(reads.count(0), 1u) << c.what << ": block 0 read once, the check's read serves the listing";
    // The fresh listing equals a listing without any cache.
    Journal fresh(std::vector<uint32_t>{});
    fresh.device.memory = j.device.memory;
    EXPECT_EQ(after.cache.rows, fresh.list().cache.rows) << c.what;
  }
}

TEST(JournalListing, ACancelEndsBeforeTheNextBlockAndKeepsTheRowsRead) {
  Journal j(Numbers(3000));
  std::atomic<int> blocks{0};
  std::vector<JournalHeader> posted;
  JournalListFeedback f;
  f.stopRequested = [&] { return blocks.load() >= 40; };
  f.rows = [&](const std::vector<JournalHeader>& rows) {
    posted.insert(posted.end(), rows.begin(), rows.end());
    ++blocks;
  };
  const JournalListResult stopped = j.list(std::nullopt, std::nullopt, f);
  EXPECT_EQ(stopped.end, JournalListResult::End::Stopped);
  EXPECT_EQ(j.reads().size(), 40u);
  EXPECT_EQ(stopped.cache.rows.size(), 80u);
  EXPECT_EQ(posted, stopped.cache.rows);

  // The rows kept are a cache like any other: the next listing goes on after them.
  const JournalListResult rest = j.list(stopped.cache);
  EXPECT_EQ(rest.end, JournalListResult::End::Complete);
  EXPECT_EQ(rest.cache.rows.size(), 3000u);
  const auto reads = j.reads();
  EXPECT_EQ(reads.size(), 1500u - 40u + 2u);
  EXPECT_EQ(reads.at(0), 1);
  EXPECT_EQ(reads.at(39 * 512), 1);
}

TEST(JournalListing, AFailedReadKeepsTheRowsBeforeIt) {
  Journal j(Numbers(100));
  j.device.failIf = [](const FakeBlockDevice::Call& c) { return c.address == 20 * 512; };
  const JournalListResult r = j.list();
  EXPECT_EQ(r.end, JournalListResult::End::ReadFailed);
  EXPECT_EQ(r.cache.rows.size(), 40u);
}

TEST(JournalListing, StopsAtTheMarkOrTheEndOfTheHeaderArea) {
  // The mark on an even record: its block's second half is no row.
  Journal marked(Numbers(5));
  EXPECT_EQ(marked.list().cache.rows.size(), 5u);
  EXPECT_EQ(marked.reads().size(), 3u);

  // No mark anywhere: 50 000 rows, 25 000 blocks, then the end.
  Journal endless(Numbers(50'000), 50'002);
  endless.device.memory[49'999 * 256] = 0;
  const JournalListResult all = endless.list();
  EXPECT_EQ(all.end, JournalListResult::End::Complete);
  EXPECT_EQ(all.cache.rows.size(), 50'000u);
  EXPECT_EQ(endless.reads().size(), 25'000u);
  // Complete without a mark: a second listing reads the two checks only.
  endless.list(all.cache);
  EXPECT_EQ(endless.reads().size(), 2u);
}

TEST(JournalCacheStore, KeepsACachePerSerialAndDropsADamagedOne) {
  ScratchDir dir("kr-journal-cache");
  const std::string folder = dir.path("cache");
  Journal j(Numbers(30));
  journal::JournalCache c = j.list().cache;
  c.serial = "KR00123";
  ASSERT_TRUE(SaveJournalCache(folder, c));
  const auto loaded = LoadJournalCache(folder, "KR00123");
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->rows, c.rows);
  EXPECT_FALSE(LoadJournalCache(folder, "KR00124"));

  const std::string path = JournalCachePath(folder, "KR00123");
  std::vector<uint8_t> bytes = ReadFileBytes(path);
  bytes[bytes.size() / 2] ^= 1;
  WriteFileBytes(path, bytes);
  EXPECT_FALSE(LoadJournalCache(folder, "KR00123"));
  EXPECT_FALSE(std::filesystem::exists(path)) << "a damaged cache goes, so the journal is read again";

  // A serial from the module never leaves the folder.
  EXPECT_EQ(std::filesystem::path(JournalCachePath(folder, "../../x")).parent_path(), folder);
}

}  // namespace
