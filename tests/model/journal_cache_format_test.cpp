// The cache file's format: what round-trips, and that no damaged or made-up
// file is taken for a cache.
#include <gtest/gtest.h>

#include "model/journal_cache_format.h"

namespace {

// Builds a cache whose rows reach the edges of their fields. Every third row has an empty date,
// textStart counts down from 0xFFFFFFFF, firstDocument is 65535, and only the final row carries
// lastRecord.
journal::JournalCache Sample(size_t rows) {
  journal::JournalCache c;
  c.serial = "KR00123";
  for (size_t k = 0; k < rows; ++k) {
    JournalHeader h;
    h.recordIndex = static_cast<int64_t>(k);
    // Spreads the numbers over 32 bits. For example, k = 0 gives 1000003.
    h.number = static_cast<int64_t>(k + 1) * 1000003 % 4294967291u;
    h.date = k % 3 == 0 ? prom::CalendarDate{} : prom::CalendarDate{2025, 3, static_cast<int>(k % 28 + 1)};
    h.textStart = 0xFFFFFFFF - static_cast<int64_t>(k);
    h.textEnd = static_cast<int64_t>(k) * 100;
    h.firstDocument = 65535;
    h.lastAccount = static_cast<int64_t>(k % 65536);
    // Only the final row is marked, since a mark on an earlier row makes decoding fail.
    h.lastRecord = k + 1 == rows;
    c.rows.push_back(h);
  }
  // The two blocks get different fill bytes, so swapping them on decode would show.
  c.firstBlock.fill(0x11);
  c.lastBlock.fill(0x22);
  return c;
}

TEST(JournalCacheFormat, RoundTrips) {
  const journal::JournalCache c = Sample(301);
  const auto back = journal::DecodeJournalCache(journal::EncodeJournalCache(c));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->serial, c.serial);
  EXPECT_EQ(back->rows, c.rows);
  EXPECT_EQ(back->firstBlock, c.firstBlock);
  EXPECT_EQ(back->lastBlock, c.lastBlock);
  // A decoded sample whose final row is marked counts as complete.
  EXPECT_TRUE(back->complete());
}

TEST(JournalCacheFormat, RefusesWhatIsNoWholeCache) {
  const std::vector<uint8_t> good = journal::EncodeJournalCache(Sample(10));
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  std::vector<Case> cases;
  cases.push_back({"empty", {}});
  cases.push_back({"cut short", std::vector<uint8_t>(good.begin(), good.end() - 1)});
  // A trailing byte is refused, so decoding requires the exact encoded length.
  cases.push_back({"one byte more", [&] { auto b = good; b.push_back(0); return b; }()});
  // Flips the top bit at the start, at offsets 9 and 60, in the middle and at the last byte. Each
  // change must be caught.
  for (size_t at : {size_t{0}, size_t{9}, size_t{60}, good.size() / 2, good.size() - 1})
    cases.push_back({"a flipped byte", [&] { auto b = good; b[at] ^= 0x80; return b; }()});
  // These caches encode without complaint but must not decode: no rows, no serial, a mark on a
  // middle row, and February 30.
  cases.push_back({"no rows", journal::EncodeJournalCache([] { auto c = Sample(0); return c; }())});
  cases.push_back({"no serial", journal::EncodeJournalCache([] { auto c = Sample(3); c.serial.clear(); return c; }())});
  cases.push_back({"a mark before the last row",
                   journal::EncodeJournalCache([] { auto c = Sample(3); c.rows[1].lastRecord = true; return c; }())});
  cases.push_back({"an impossible date",
                   journal::EncodeJournalCache([] { auto c = Sample(3); c.rows[1].date = {2025, 2, 30}; return c; }())});
  for (const Case& c : cases) EXPECT_FALSE(journal::DecodeJournalCache(c.bytes)) << c.what;
  // Even 50000 rows stay within the size the reader accepts.
  EXPECT_LE(journal::EncodeJournalCache(Sample(50000)).size(), journal::MaxJournalCacheSize());
}

}  // namespace
