#include <gtest/gtest.h>

#include <algorithm>

#include <future>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "transfer_rig.h"
#include "support/wait_until.h"

namespace {

using namespace std::chrono_literals;

std::unique_ptr<TransferWorker> MakeWorker(TransferRig& rig, bool prom, TransferDirection direction) {
  MemoryImage& image = prom ? rig.prom : rig.eeprom;
  auto deps = rig.deps(image);
  if (prom) {
    if (direction == TransferDirection::Read) return std::make_unique<TReadPromThread>(deps);
    return std::make_unique<TWritePromThread>(deps);
  }
  if (direction == TransferDirection::Read) return std::make_unique<TReadPacketsThread>(deps);
  return std::make_unique<TWritePacketsThread>(deps);
}

struct RangeCase {
  const char* name;
  bool prom;
  TransferDirection direction;
  size_t first, last;
  std::vector<uint32_t> blocks;
};

class RangeToBlocks : public ::testing::TestWithParam<RangeCase> {};

// Each block is announced before it moves, the range becomes whole blocks,
// and a read fills exactly those blocks of the image.
TEST_P(RangeToBlocks, MovesTheCoveringBlocksWithProgressBeforeEach) {
  const RangeCase& c = GetParam();
  TransferRig rig;
  for (size_t i = 0; i < rig.device.memory.size(); ++i) rig.device.memory[i] = static_cast<uint8_t>(i * 7 + 1);
  MemoryImage& image = c.prom ? rig.prom : rig.eeprom;
  for (size_t i = 0; i < image.size(); ++i) image[i] = static_cast<uint8_t>(i * 3);
  const MemoryImage before = image;
  const bool read = c.direction == TransferDirection::Read;
  const std::string kind = read ? "Stahování " : "Zápis ";
  const std::string tail = read ? " pakety..." : " pakety";
  const size_t n = c.blocks.size();
  bool announced = true;
  rig.device.onCall = [&](const FakeBlockDevice::Call& call) {
    const std::string expected = kind + std::to_string(call.index + 1) + " z " + std::to_string(n) + tail;
    if (!WaitUntil([&] { return rig.label.saw("text:" + expected + " -") || rig.label.saw("text:" + expected + " \\") ||
                              rig.label.saw("text:" + expected + " |") || rig.label.saw("text:" + expected + " /"); },
                 2s))
      announced = false;
  };

  auto worker = MakeWorker(rig, c.prom, c.direction);
  worker->StartTransfer(c.first, c.last);
  ASSERT_EQ(rig.wait(), TransferResult::Success);

  EXPECT_TRUE(announced);
  EXPECT_EQ(rig.device.addresses(), c.blocks);
  const MemorySelector selector = c.prom ? MemorySelector::P : MemorySelector::E;
  for (const auto& call : rig.device.calls()) {
    EXPECT_EQ(call.selector, selector);
    EXPECT_EQ(call.write, !read);
  }
  const uint32_t lo = *std::min_element(c.blocks.begin(), c.blocks.end());
  const uint32_t hi = *std::max_element(c.blocks.begin(), c.blocks.end()) + 512;
  for (size_t i = 0; i < image.size(); ++i) {
    const bool inBlocks = i >= lo && i < hi;
    if (read && inBlocks) {
      ASSERT_EQ(image[i], rig.device.memory[i]) << "image byte " << i;
    } else {
      ASSERT_EQ(image[i], before[i]) << "image byte " << i;
    }
    if (!read && inBlocks) {
      ASSERT_EQ(rig.device.memory[i], before[i]) << "module byte " << i;
    }
  }
  const std::string success = read ? "Stahování dokončené" : "Zápis v poriadku";
  EXPECT_TRUE(WaitUntil([&] { return rig.label.saw("text:" + success); }));
}

INSTANTIATE_TEST_SUITE_P(
    Ranges, RangeToBlocks,
    ::testing::Values(RangeCase{"TwoBlocks", false, TransferDirection::Read, 740, 1156, {512, 1024}},
                      RangeCase{"InsideOneBlock", false, TransferDirection::Read, 0x7D00, 0x7D51, {0x7C00}},
                      RangeCase{"PromRecordByte", true, TransferDirection::Read, 91, 92, {0}},
                      // A fiscal record's marker is in its first block: that one goes last.
                      RangeCase{"PromWriteTwoBlocks", true, TransferDirection::Write, 2048, 3071, {2560, 2048}},
                      RangeCase{"ImageLastUsedBlock", false, TransferDirection::Write, 32082, 32256, {0x7C00}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TransferWorker, RangeRunningPastTheImageFailsWithoutTouchingTheModule) {
  TransferRig rig;
  rig.owner.SetModuleConnected(true);
  for (bool write : {false, true}) {
    auto worker = MakeWorker(rig, false, write ? TransferDirection::Write : TransferDirection::Read);
    worker->StartTransfer(32500, kEepromImageSize);  // block 63 would end at 32768
    EXPECT_EQ(rig.wait(), TransferResult::Failure);
    if (write) {
      EXPECT_TRUE(rig.link.ConnectionState.load());
    }
    // Waited for before the next run: a newer error replaces one not yet shown.
    EXPECT_TRUE(WaitUntil([&] { return rig.label.saw(write ? "text:! Chyba zápisu !" : "text:Chyba stahovania!"); }));
  }
  EXPECT_TRUE(rig.device.calls().empty());
}

// The second of two blocks fails: the first stays written, the link comes
// back before TransferDone, and the failure is shown.
TEST(TransferWorker, WriteFailingAtSecondBlock) {
  TransferRig rig;
  rig.owner.SetModuleConnected(true);
  for (size_t i = 0; i < rig.eeprom.size(); ++i) rig.eeprom[i] = static_cast<uint8_t>(i);
  rig.device.failIf = [](const FakeBlockDevice::Call& c) { return c.address == 1024; };
  TWritePacketsThread worker(rig.deps(rig.eeprom));

  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  rig.device.onCall = [released](const FakeBlockDevice::Call& c) {
    if (c.index == 0) released.wait();
  };
  worker.StartTransfer(740, 1156);
  // Busy from the hand-over on, before the worker runs: a page shown next
  // must not start a read of its own.
  EXPECT_FALSE(rig.link.ConnectionState.load());
  EXPECT_EQ(rig.controls.disabled.load(), 1);
  release.set_value();
  ASSERT_EQ(rig.wait(), TransferResult::Failure);

  const auto calls = rig.device.calls();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_FALSE(calls[0].connectionState);
  EXPECT_FALSE(calls[1].connectionState);
  for (size_t i = 512; i < 1024; ++i) ASSERT_EQ(rig.device.memory[i], rig.eeprom[i]);
  for (size_t i = 1024; i < 1536; ++i) ASSERT_EQ(rig.device.memory[i], 0);
  EXPECT_TRUE(rig.link.ConnectionState.load());
  EXPECT_EQ(rig.controls.enabled.load(), 1);
  EXPECT_TRUE(rig.controls.connectionStateAtEnable.load());
  EXPECT_FALSE(rig.controls.doneAtEnable.load());
  EXPECT_TRUE(WaitUntil([&] { return rig.label.saw("text:! Chyba zápisu !"); }));
  EXPECT_FALSE(rig.label.saw("text:Zápis v poriadku"));
}

TEST(TransferWorker, FailedReadKeepsTheFailedBlockOfTheImage) {
  TransferRig rig;
  rig.device.memory.assign(rig.device.memory.size(), 0x11);
  rig.device.failIf = [](const FakeBlockDevice::Call& c) { return c.address == 1024; };
  TReadPacketsThread worker(rig.deps(rig.eeprom));
  worker.StartTransfer(740, 1156);
  ASSERT_EQ(rig.wait(), TransferResult::Failure);
  EXPECT_EQ(rig.eeprom[512], 0x11);
  EXPECT_EQ(rig.eeprom[1023], 0x11);
  for (size_t i = 1024; i < 1536; ++i) ASSERT_EQ(rig.eeprom[i], 0) << i;
  EXPECT_TRUE(WaitUntil([&] { return rig.label.saw("text:Chyba stahovania!"); }));
}

// A background write sends the image as it was when the write was asked
// for, even if the page goes on changing the image meanwhile.
TEST(TransferWorker, BackgroundWriteSendsTheImageAsRequested) {
  TransferRig rig;
  rig.eeprom[1030] = 0x42;
  std::atomic<bool> edited{false};
  rig.device.onCall = [&](const FakeBlockDevice::Call& c) {
    if (c.address == 512) WaitUntil([&] { return edited.load(); });
  };
  TWritePacketsThread worker(rig.deps(rig.eeprom));
  worker.StartTransfer(740, 1156);
  rig.eeprom[1030] = 0x43;  // the page edits while the first block is on its way
  edited = true;
  ASSERT_EQ(rig.wait(), TransferResult::Success);
  EXPECT_EQ(rig.device.memory[1030], 0x42);
}

class TempFile {
 public:
  explicit TempFile(const std::vector<uint8_t>& bytes) {
    path_ = std::filesystem::temp_directory_path() /
            ("kr_transfer_" + std::to_string(reinterpret_cast<uintptr_t>(this)) + ".bin");
    std::ofstream(path_, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  }
  ~TempFile() { std::filesystem::remove(path_); }
  std::string path() const { return path_.string(); }

 private:
  std::filesystem::path path_;
};

std::vector<uint8_t> Pattern(size_t n) {
  std::vector<uint8_t> v(n);
  for (size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>(i % 251 + 1);
  return v;
}

// Cancelling the file dialog fails the read and clears ReadFromFile, so the
// next read goes to the module.
TEST(TransferWorker, CancelledDefaultFileThenModuleRead) {
  TransferRig rig;
  rig.device.memory.assign(rig.device.memory.size(), 0x33);
  TReadPacketsThread worker(rig.deps(rig.eeprom));

  rig.flags.ReadFromFile = true;
  worker.StartTransfer(740, 1156);
  ASSERT_EQ(rig.wait(), TransferResult::Failure);
  EXPECT_FALSE(rig.flags.ReadFromFile.load());
  EXPECT_EQ(rig.dialogs.openAsked(), 1);
  const FileDialogRequest request = rig.dialogs.lastRequest();
  EXPECT_EQ(request.filter, "Binarne subory (*.bin *.dat);;Vsetky subory (*)");
  EXPECT_EQ(request.defaultExtension, "bin");
  EXPECT_TRUE(request.mustExist);
  EXPECT_TRUE(rig.device.calls().empty());
  EXPECT_EQ(rig.eeprom[740], 0);
  EXPECT_TRUE(WaitUntil([&] { return rig.label.saw("text:Chyba stahovania!"); }));

  worker.StartTransfer(740, 1156);
  ASSERT_EQ(rig.wait(), TransferResult::Success);
  EXPECT_EQ(rig.device.calls().size(), 2u);
  EXPECT_EQ(rig.dialogs.openAsked(), 1);
  EXPECT_EQ(rig.eeprom[740], 0x33);
}

struct FileCase {
  const char* name;
  size_t fileSize;    // bytes in the file
  size_t copiedUpTo;  // image positions below this (inside the range) come from the file
};

class DefaultFileLoad : public ::testing::TestWithParam<FileCase> {};

// The "Displej" range near the end of the image comes from the same offsets
// of the file; only the requested range changes, and a short file leaves the
// positions beyond its end as they were.
TEST_P(DefaultFileLoad, CopiesExactlyTheRangeThatTheFileHolds) {
  const FileCase& c = GetParam();
  const size_t first = 0x7D00, last = 0x7D51;
  TransferRig rig;
  rig.eeprom.bytes().assign(rig.eeprom.size(), 0xEE);
  const auto bytes = Pattern(c.fileSize);
  TempFile file(bytes);
  rig.dialogs.openResult(file.path());
  TReadPacketsThread worker(rig.deps(rig.eeprom));

  rig.flags.ReadFromFile = true;
  worker.StartTransfer(first, last);
  ASSERT_EQ(rig.wait(), TransferResult::Success);
  EXPECT_FALSE(rig.flags.ReadFromFile.load());
  EXPECT_TRUE(rig.device.calls().empty());
  for (size_t i = 0; i < rig.eeprom.size(); ++i) {
    const bool fromFile = i >= first && i < last && i < c.copiedUpTo;
    ASSERT_EQ(rig.eeprom[i], fromFile ? bytes[i] : 0xEE) << "image byte " << i;
  }
  EXPECT_TRUE(WaitUntil([&] { return rig.label.saw("text:Stahování dokončené"); }));
}

INSTANTIATE_TEST_SUITE_P(Files, DefaultFileLoad,
                         ::testing::Values(FileCase{"WholeImage", kEepromImageSize, kEepromImageSize},
                                           FileCase{"LongerThanTheImage", kEepromImageSize + 4096, kEepromImageSize},
                                           FileCase{"EndsInsideTheRange", 0x7D20, 0x7D20},
                                           FileCase{"EndsBeforeTheRange", 100, 100}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TransferWorker, UnreadableDefaultFileFails) {
  TransferRig rig;
  const std::string directory = std::filesystem::temp_directory_path().string();
  for (const std::string& path : {directory, directory + "/kr_transfer_does_not_exist.bin"}) {
    rig.dialogs.openResult(path);
    TReadPromThread worker(rig.deps(rig.prom));
    rig.flags.ReadFromFile = true;
    worker.StartTransfer(512, 2047);
    EXPECT_EQ(rig.wait(), TransferResult::Failure) << path;
    EXPECT_FALSE(rig.flags.ReadFromFile.load());
  }
  EXPECT_TRUE(rig.device.calls().empty());
  EXPECT_EQ(rig.prom[512], 0);
}

TEST(TransferWorker, IdleWorkerStopsAtOnce) {
  TransferRig rig;
  TReadPacketsThread worker(rig.deps(rig.eeprom));
  EXPECT_TRUE(worker.Running());
  const auto t0 = std::chrono::steady_clock::now();
  worker.Stop();
  worker.Join();
  EXPECT_LT(std::chrono::steady_clock::now() - t0, 200ms);
  EXPECT_FALSE(worker.Running());

  // A request after the end is answered as failed instead of never.
  worker.StartTransfer(740, 1156);
  EXPECT_TRUE(rig.flags.TransferDone.load());
  EXPECT_EQ(rig.flags.TransferOutcome.load(), TransferResult::Failure);
  EXPECT_TRUE(rig.device.calls().empty());
}

// A worker stuck in a port wait ends when asked to stop and still reports
// the transfer as ended (failed), so no wait box is left waiting.
TEST(TransferWorker, BusyWorkerStopsAtItsPortWait) {
  TransferRig rig;
  rig.owner.SetModuleConnected(true);
  std::atomic<bool> inBlock{false};
  rig.device.onCall = [&](const FakeBlockDevice::Call&) {
    inBlock = true;
    SleepUntil(std::chrono::steady_clock::now() + 30s);  // a port wait: ends on the stop request
  };
  rig.device.failIf = [](const FakeBlockDevice::Call&) { return CurrentThreadStopRequested(); };
  TWritePromThread worker(rig.deps(rig.prom));
  worker.StartTransfer(512, 2047);
  ASSERT_TRUE(WaitUntil([&] { return inBlock.load(); }));

  const auto t0 = std::chrono::steady_clock::now();
  worker.Stop();
  worker.Join();
  EXPECT_LT(std::chrono::steady_clock::now() - t0, 500ms);
  EXPECT_FALSE(worker.Running());
  EXPECT_TRUE(rig.flags.TransferDone.load());
  EXPECT_EQ(rig.flags.TransferOutcome.load(), TransferResult::Failure);
  EXPECT_EQ(rig.device.calls().size(), 1u);  // no further block after the stop
  EXPECT_TRUE(rig.link.ConnectionState.load());
}

}  // namespace
