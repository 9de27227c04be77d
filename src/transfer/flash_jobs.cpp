/*
 * Moves a programming run over the port: reading the boot loader's banner, then sending the
 * prepared flash blocks in order followed by the end request. The job forms store their outcome in
 * shared objects, and the page reads those once the worker finishes.
 */
#include "transfer/flash_jobs.h"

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
    // The port is closed and reopened so that the exchange starts on a fresh line.
    port.Close();
    port.Open();
    if (!port.Connected()) return false;
    const ExchangeAnswer answer = RunExchange(port, SendAndRead(kBannerRequest, ReplyRule::UpTo, kBannerLength));
    // Only a request that did not go out, or a stop, fails; a short or empty reply still returns
    // true with whatever bytes arrived.
    if (answer.status == ExchangeStatus::WriteFailed || answer.status == ExchangeStatus::Stopped) return false;
    banner = answer.reply;
    return true;
  } catch (const PortError&) {
    return false;
  }
}

PortJob BootBannerJob(std::shared_ptr<std::string> banner, int baud) {
  return [banner, baud](TRFPort& port) {
    // The speed is set first so that the reopen in ReadBootBanner uses it.
    port.SetBaudRate(baud);
    return ReadBootBanner(port, *banner);
  };
}

FlashSendResult SendFlashBlocks(TRFPort& port, const std::vector<FlashBlock>& blocks, const FlashProgress& progress,
                                const std::atomic<bool>* stopAfterBlock) {
  const auto stopped = [stopAfterBlock] {
    return CurrentThreadStopRequested() || (stopAfterBlock && stopAfterBlock->load(std::memory_order_acquire));
  };
  size_t sent = 0;
  for (const FlashBlock& block : blocks) {
    // Checked only between blocks, so neither a cancel nor stopAfterBlock ever cuts a block short.
    if (stopped()) return FlashSendResult::Stopped;
    if (!BlockWrite(port, block.address, block.data.data(), MemorySelector::F)) {
      // A write that fails during a stop reports Stopped rather than BlockFailed.
      return CurrentThreadStopRequested() ? FlashSendResult::Stopped : FlashSendResult::BlockFailed;
    }
    // Counts file bytes, not block bytes. For a 1300-byte file in three blocks, progress reports
    // 512, 1024 and then 1300.
    sent += block.fileBytes;
    if (progress) progress(sent);
  }
  if (stopped()) return FlashSendResult::Stopped;
  // The boot loader does not answer; an end request not sent whole is no success.
  if (!RunExchange(port, SendOnly(kEndRequest)).ok()) return FlashSendResult::Failed;
  return FlashSendResult::Done;
}

PortJob FlashSendJob(std::shared_ptr<FlashSendRun> run) {
  return [run](TRFPort& port) {
    // The result is stored for the page; the job itself succeeds only on Done.
    run->result = SendFlashBlocks(port, run->blocks, run->progress, &run->stopAfterBlock);
    return run->result == FlashSendResult::Done;
  };
}
