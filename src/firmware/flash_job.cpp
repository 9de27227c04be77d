/*
 * Carries out a programming run's exchanges with the boot loader on a TRFPort, each through
 * RunExchange. ReadBootBanner reopens the port and asks for the banner. SendFlashFile writes the
 * file block by block to memory F, reporting progress and checking for stops, then sends the end
 * request. WriteTerminalBytes sends typed bytes as they are.
 */
#include "firmware/flash_job.h"

#include "firmware/firmware_file.h"
#include "link/block_protocol.h"
#include "link/thread_stop.h"
#include "link/trf_port.h"
#include "transfer/command_exchange.h"

namespace {
constexpr int kBannerLength = 13;
const std::string kBannerRequest{"\x1b" "I"};
const std::string kEndRequest{"\x1b" "E"};
}  // namespace

bool ReadBootBanner(TRFPort& port, std::string& banner) {
  banner.clear();
  try {
    // A fresh line: whatever the terminal left in the driver's queues goes.
    port.Close();
    port.Open();
    if (!port.Connected()) return false;
    const ExchangeAnswer answer = RunExchange(port, SendAndRead(kBannerRequest, ReplyRule::UpTo, kBannerLength));
    // A short or empty reply still counts as read; only a failed write or a stop is refused, so
    // the caller judges the banner.
    if (answer.status == ExchangeStatus::WriteFailed || answer.status == ExchangeStatus::Stopped) return false;
    banner = answer.reply;
    return true;
  } catch (const PortError&) {
    return false;
  }
}

FlashSendResult SendFlashFile(TRFPort& port, const std::vector<uint8_t>& file, const FlashProgress& progress,
                              const std::atomic<bool>* stopAfterBlock) {
  const auto stopped = [stopAfterBlock] {
    return CurrentThreadStopRequested() || (stopAfterBlock && stopAfterBlock->load(std::memory_order_acquire));
  };
  const size_t count = FlashBlockCount(file.size());
  size_t sent = 0;
  for (size_t i = 0; i < count; ++i) {
    // Stops are checked before each block, never inside one.
    if (stopped()) return FlashSendResult::Stopped;
    const FlashBlock block = FlashBlockAt(file, i);
    if (!BlockWrite(port, block.address, block.data.data(), MemorySelector::F)) {
      // A block that fails while the thread is asked to stop is reported as Stopped, not as a
      // block fault.
      return CurrentThreadStopRequested() ? FlashSendResult::Stopped : FlashSendResult::BlockFailed;
    }
    sent += block.fileBytes;
    if (progress) progress(sent);
  }
  // A stop that comes after the last block still keeps the end request from being sent.
  if (stopped()) return FlashSendResult::Stopped;
  // The boot loader does not answer; an end request not sent whole is no success.
  if (!RunExchange(port, SendOnly(kEndRequest)).ok()) return FlashSendResult::Failed;
  return FlashSendResult::Done;
}

bool WriteTerminalBytes(TRFPort& port, const std::string& bytes) {
  return RunExchange(port, SendOnly(bytes)).ok();
}
