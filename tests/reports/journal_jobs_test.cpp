/*
 * Runs the journal jobs against a FakeBlockDevice that records every block call. JournalHeaderJob
 * either loads the header at a given record index or, with index -1, searches the header area for
 * a document number. JournalTextJob reads a range of text blocks and assembles the text. Both
 * report through a JournalFeedback whose texts the Texts helper collects, and a stop request ends
 * a job before its next read. Each test checks the addresses read, the texts reported and whether
 * a result remains after success, failure or cancel.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "reports/journal_header_job.h"
#include "reports/journal_text_job.h"
#include "reports/journal_records.h"
#include "transfer/fake_block_device.h"

namespace {

// Collects each feedback text in the order it is reported. The stop flag is atomic because a job
// may query stopRequested from its own thread.
struct Texts {
  std::vector<std::string> progress, info, error;
  std::atomic<bool> stop{false};
  JournalFeedback feedback() {
    JournalFeedback f;
    f.progress = [this](const std::string& t) { progress.push_back(t); };
    f.info = [this](const std::string& t) { info.push_back(t); };
    f.error = [this](const std::string& t) { error.push_back(t); };
    f.stopRequested = [this] { return stop.load(); };
    return f;
  }
};

std::vector<uint32_t> ReadAddresses(const FakeBlockDevice& d) {
  std::vector<uint32_t> out;
  // Every call is also checked to be a read of selector M, so no job in these tests may write or
  // touch other memory.
  for (const auto& c : d.calls()) {
    EXPECT_FALSE(c.write);
    EXPECT_EQ(c.selector, MemorySelector::M);
    out.push_back(c.address);
  }
  return out;
}

}  // namespace

TEST(JournalLoad, ReadsTheBlockOfTheIndexAndDecodesItsHalf) {
  FakeBlockDevice dev(0x1000);
  // Record 5 holds number 66 and sits in block 2, so the single read must be at 0x400.
  PutHeaders(dev.memory, {1, 2, 3, 4, 5, 66, 7});
  Texts t;
  JournalHeaderJob load(5, 0, t.feedback());
  ASSERT_TRUE(load.Run(dev));
  EXPECT_EQ(ReadAddresses(dev), std::vector<uint32_t>{0x400});
  ASSERT_TRUE(load.result());
  EXPECT_EQ(load.result()->number, 66);
  EXPECT_EQ(load.result()->recordIndex, 5);
  EXPECT_EQ(t.progress, std::vector<std::string>{"Načítám ... 5 hlavička..."});
  EXPECT_TRUE(t.error.empty());
}

TEST(JournalLoad, AFailedOrCancelledLoadKeepsNoResult) {
  FakeBlockDevice dev(0x1000);
  // Every read fails, so the load reports the download error and keeps no header.
  dev.failIf = [](const FakeBlockDevice::Call&) { return true; };
  Texts t;
  JournalHeaderJob load(0, 0, t.feedback());
  EXPECT_FALSE(load.Run(dev));
  EXPECT_FALSE(load.result());
  EXPECT_EQ(t.error, std::vector<std::string>{"Chyba stahovania!"});

  Texts cancelled;
  cancelled.stop = true;
  JournalHeaderJob stopped(0, 0, cancelled.feedback());
  EXPECT_FALSE(stopped.Run(dev));
  // With the stop already requested, the first request is still made but nothing else is read and
  // no error is shown.
  EXPECT_EQ(dev.calls().size(), 1u);  // the first request only: nothing read after the stop
  EXPECT_TRUE(cancelled.error.empty());
}

TEST(JournalSearch, ReadsEachBlockOnceAndFindsTheNumber) {
  FakeBlockDevice dev(0x1000);
  PutHeaders(dev.memory, {9, 10, 11, 12, 13});
  Texts t;
  // Number 12 is record 3. Records 0-1 share block 0x000 and records 2-3 share 0x200, so two reads
  // cover four records and progress is reported per record, 0 to 3.
  JournalHeaderJob search(-1, 12, t.feedback());
  ASSERT_TRUE(search.Run(dev));
  EXPECT_EQ(ReadAddresses(dev), (std::vector<uint32_t>{0x000, 0x200}));
  ASSERT_TRUE(search.result());
  EXPECT_EQ(search.result()->recordIndex, 3);
  EXPECT_EQ(search.result()->number, 12);
  EXPECT_EQ(t.progress.front(), "Hladám hlavičku v 0  packet");
  EXPECT_EQ(t.progress.back(), "Hladám hlavičku v 3  packet");
  EXPECT_EQ(t.info, std::vector<std::string>{"Niečo sa našlo"});
}

TEST(JournalSearch, StopsAtTheLastRecordMark) {
  struct Case {
    std::vector<uint32_t> numbers;
    int64_t wanted;
    bool found;
    size_t blocks;
  } cases[] = {
      {{1, 2, 3}, 4, false, 2},  // mark on record 2: the search ends there
      {{1, 2, 3}, 3, true, 2},   // the marked record itself is examined
      {{1, 2}, 2, true, 1},
  };
  for (const Case& c : cases) {
    FakeBlockDevice dev(0x1000);
    // PutHeaders marks the last record given. With three records the mark sits on record 2 in the
    // second block, so the search never reads a third block.
    PutHeaders(dev.memory, c.numbers);
    Texts t;
    JournalHeaderJob search(-1, c.wanted, t.feedback());
    EXPECT_EQ(search.Run(dev), c.found) << c.wanted;
    EXPECT_EQ(dev.calls().size(), c.blocks) << c.wanted;
    if (!c.found) {
      EXPECT_EQ(t.error, std::vector<std::string>{"Hlavička nenájdená"});
    }
  }
}

TEST(JournalSearch, NumberZeroReadsNothingAndTheAreaEndsAt50000Records) {
  FakeBlockDevice zero(0x1000);
  Texts t0;
  JournalHeaderJob none(-1, 0, t0.feedback());
  // Number 0 is refused before any read.
  EXPECT_FALSE(none.Run(zero));
  EXPECT_TRUE(zero.calls().empty());

  // No mark anywhere: the whole header area, one read per block, then not found.
  FakeBlockDevice dev(12'800'000);
  Texts t;
  JournalHeaderJob search(-1, 77, t.feedback());
  EXPECT_FALSE(search.Run(dev));
  const auto calls = dev.calls();
  ASSERT_EQ(calls.size(), 25000u);
  EXPECT_EQ(calls.back().address, 12'800'000u - 512);
  EXPECT_EQ(t.progress.back(), "Hladám hlavičku v 49999  packet");
  EXPECT_EQ(t.error, std::vector<std::string>{"Hlavička nenájdená"});
}

TEST(JournalSearch, ACancelStopsBeforeTheNextBlock) {
  FakeBlockDevice dev(0x10000);
  Texts t;
  // The stop is raised while the third call (index 2) is served, so exactly three reads happen.
  // The job then ends without a result and without the not-found error.
  dev.onCall = [&](const FakeBlockDevice::Call& c) {
    if (c.index == 2) t.stop = true;
  };
  JournalHeaderJob search(-1, 77, t.feedback());
  EXPECT_FALSE(search.Run(dev));
  EXPECT_EQ(dev.calls().size(), 3u);
  EXPECT_FALSE(search.result());
  EXPECT_TRUE(t.error.empty());
}

TEST(JournalText, ReadsEveryBlockOfTheRangeAndShowsOnlyItsBytes) {
  FakeBlockDevice dev(0x1000);
  // Letters fill the memory, so no line break occurs inside the range and only the closing CRLF is
  // added.
  for (size_t a = 0; a < dev.memory.size(); ++a) dev.memory[a] = 'a' + a % 26;
  dev.memory[0x1EF] = 'X';  // just outside the range
  dev.memory[0x1F0] = 0x1B;
  dev.memory[0x300] = 0x00;
  dev.memory[0x40F] = 'Z';
  dev.memory[0x410] = 'Y';  // just outside
  Texts t;
  JournalTextJob read(*journal::TextBlocksOf(0x1F0, 0x410), false, t.feedback());
  ASSERT_TRUE(read.Run(dev));
  EXPECT_EQ(ReadAddresses(dev), (std::vector<uint32_t>{0x000, 0x200, 0x400}));
  EXPECT_EQ(t.progress, (std::vector<std::string>{"Stahování 1 z 3 pakety...", "Stahování 2 z 3 pakety...",
                                                  "Stahování 3 z 3 pakety..."}));
  EXPECT_EQ(t.info, std::vector<std::string>{"Stahování dokončené"});

  std::string expected;
  // The expected text escapes ESC as ~27~ and a zero byte as ~0~, and excludes the bytes at 0x1EF
  // and 0x410.
  for (size_t a = 0x1F0; a < 0x410; ++a) {
    const uint8_t b = dev.memory[a];
    expected += b == 0x1B ? "~27~" : b == 0 ? "~0~" : std::string(1, char(b));
  }
  expected += "\r\n";
  EXPECT_EQ(read.result(), expected);
}

TEST(JournalText, AFailedBlockEndsTheReadWithoutText) {
  FakeBlockDevice dev(0x1000);
  // The range 0..0x600 spans three blocks. The second read fails, so the third is never attempted
  // and the completion message is not sent.
  dev.failIf = [](const FakeBlockDevice::Call& c) { return c.address == 0x200; };
  Texts t;
  JournalTextJob read(*journal::TextBlocksOf(0, 0x600), false, t.feedback());
  EXPECT_FALSE(read.Run(dev));
  EXPECT_EQ(dev.calls().size(), 2u);
  EXPECT_FALSE(read.result());
  EXPECT_EQ(t.error, std::vector<std::string>{"Chyba stahovania!"});
  EXPECT_TRUE(t.info.empty());
}

TEST(JournalText, RecodesFromTheModuleCodePage) {
  FakeBlockDevice dev(0x1000);
  const std::string device = "P\xA0n\r\n\xE7\xC9";
  std::memcpy(dev.memory.data() + 0x10, device.data(), device.size());
  Texts t;
  JournalTextJob read(*journal::TextBlocksOf(0x10, 0x10 + device.size()), true, t.feedback());
  ASSERT_TRUE(read.Run(dev));
  // The CRLF inside the text is kept as one, á and š are recoded, the unmappable 0xC9 becomes
  // ~201~, and a closing CRLF follows.
  EXPECT_EQ(read.result(), std::string("P\xE1n\r\n\x9A~201~\r\n"));
}
