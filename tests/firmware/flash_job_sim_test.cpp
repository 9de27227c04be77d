// The boot-loader exchanges of a programming run (the blocks of a firmware
// file, the jobs that send them) against the simulated boot loader, on the real port.
#include <gtest/gtest.h>

#include <chrono>
#include <stop_token>

#include "firmware/firmware_images.h"
#include "firmware/firmware_file.h"
#include "link/thread_stop.h"
#include "support/sim_session.h"
#include "transfer/flash_jobs.h"

namespace {
using namespace std::chrono_literals;

// Simulator options that start it in boot-loader mode with the given banner.
SimOptions BootLoader(const std::string& banner = "BOOT KB5100") {
  SimOptions o;
  o.bootLoader = true;
  o.bootBanner = banner;
  return o;
}

// Copies n bytes of the simulated flash starting at from. The caller must keep from + n within the
// dump.
std::vector<uint8_t> Flash(SimSession& s, size_t from, size_t n) {
  const std::vector<uint8_t> all = s.sim().dump('F');
  return std::vector<uint8_t>(all.begin() + static_cast<std::ptrdiff_t>(from),
                              all.begin() + static_cast<std::ptrdiff_t>(from + n));
}

// Joins every byte the port sent to the module, in order, and ignores everything that came back.
std::vector<uint8_t> SentToModule(SimSession& s) {
  std::vector<uint8_t> sent;
  for (const WireEvent& e : s.sim().wireLog())
    if (e.direction == WireDirection::ToModule) sent.insert(sent.end(), e.bytes.begin(), e.bytes.end());
  return sent;
}

// Reading the banner sends only ESC I (1B 49) and returns the banner exactly, with or without a
// suffix.
TEST(FlashJobSim, BannerAfterEscI) {
  for (const std::string banner : {"BOOT KB5100", "BOOT KB5100v2"}) {
    SimSession s(BootLoader(banner));
    std::string read;
    ASSERT_TRUE(ReadBootBanner(s.port(), read));
    EXPECT_EQ(read, banner);
    EXPECT_EQ(SentToModule(s), (std::vector<uint8_t>{0x1B, 0x49}));
  }
}

// Blocks go out at 0x200 steps. Progress reports file bytes sent so far, so a 1026-byte file ends
// at 1026, and a 1024-byte file's extra zero block still reports 1024.
TEST(FlashJobSim, WholeFileAsBlocksThenEscE) {
  struct Case {
    size_t size;
    std::vector<std::string> blocks;
    std::vector<size_t> progress;
  } cases[] = {
      {1026, {"ESC S F 00000000", "ESC S F 00000200", "ESC S F 00000400"}, {512, 1024, 1026}},
      {1024, {"ESC S F 00000000", "ESC S F 00000200", "ESC S F 00000400"}, {512, 1024, 1024}},
  };
  for (const Case& c : cases) {
    SimSession s(BootLoader("BOOT KB5100v2"));
    const std::vector<uint8_t> file = FormAFile(c.size);
    std::vector<size_t> progress;
    EXPECT_EQ(SendFlashBlocks(s.port(), FlashBlocksOf(file), [&](size_t sent) { progress.push_back(sent); }), FlashSendResult::Done);
    ASSERT_TRUE(s.sim().waitForCommand("ESC E", 2000ms)) << c.size;
    std::vector<std::string> expected = c.blocks;
    expected.push_back("ESC E (firmware started)");
    EXPECT_EQ(s.sim().commandLog(), expected) << c.size;
    EXPECT_EQ(progress, c.progress);
    // The flash holds exactly the file, zeros after it up to the last block's end.
    EXPECT_EQ(Flash(s, 0, c.size), file);
    // Three 512-byte blocks cover 1536 bytes, so everything past the file up to that point must be
    // zero.
    EXPECT_EQ(Flash(s, c.size, 1536 - c.size), std::vector<uint8_t>(1536 - c.size, 0));
    // No identity check before the flash blocks: the wire starts with ESC S.
    const std::vector<uint8_t> sent = SentToModule(s);
    ASSERT_GE(sent.size(), 2u);
    EXPECT_EQ(sent[0], 0x1B);
    EXPECT_EQ(sent[1], 0x53);
    EXPECT_EQ(std::vector<uint8_t>(sent.end() - 2, sent.end()), (std::vector<uint8_t>{0x1B, 0x45}));
  }
}

// With every flash write refused, the first block is retried until it fails. No later block and no
// ESC E follow.
TEST(FlashJobSim, RefusedBlockEndsWithoutEscE) {
  SimSession s(BootLoader());
  s.sim().faults().setNakFlashWrites(true);
  EXPECT_EQ(SendFlashBlocks(s.port(), FlashBlocksOf(FormAFile(1026)), {}), FlashSendResult::BlockFailed);
  const std::vector<std::string> log = s.sim().commandLog();
  ASSERT_FALSE(log.empty());
  for (const std::string& line : log) EXPECT_EQ(line.rfind("ESC S F 00000000 NAK", 0), 0u) << line;
  EXPECT_EQ(log.size(), 11u);  // the first sending and ten more
}

TEST(FlashJobSim, StopIsHonouredBetweenBlocks) {
  SimSession s(BootLoader());
  std::stop_source stop;
  // The stop token is set for this thread before the run and cleared after it, so later tests on
  // the same thread do not see the stop.
  SetCurrentStopToken(stop.get_token());
  std::vector<size_t> progress;
  const FlashSendResult r = SendFlashBlocks(s.port(), FlashBlocksOf(FormAFile(2000)), [&](size_t sent) {
    progress.push_back(sent);
    stop.request_stop();  // the program closes while the first block is acknowledged
  });
  SetCurrentStopToken(std::stop_token());
  EXPECT_EQ(r, FlashSendResult::Stopped);
  // The stop requested in the first progress call ends the run before the second block goes out.
  EXPECT_EQ(progress, std::vector<size_t>{512});
  EXPECT_EQ(s.sim().commandLog(), std::vector<std::string>{"ESC S F 00000000"});
}

}  // namespace
