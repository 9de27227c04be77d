#pragma once
// The exchanges of a programming run with the boot loader, as jobs for the
// exchange worker (they never run on the user-interface thread). The blocks
// are built beforehand from the file; these only move them.
#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "transfer/exchange_worker.h"
#include "transfer/flash_block.h"

// Reopens the port (a fresh line: whatever the terminal left in the driver's
// queues goes), sends ESC I and reads the banner (up to 13 bytes). False when
// the port does not open or ESC I does not go out whole.
bool ReadBootBanner(TRFPort& port, std::string& banner);
// The same at the boot loader's speed, the banner in *banner.
PortJob BootBannerJob(std::shared_ptr<std::string> banner, int baud);

enum class FlashSendResult {
  Done,         // every block acknowledged and ESC E sent
  BlockFailed,  // a block was not acknowledged: no ESC E
  Failed,       // a port error
  Stopped,      // cancelled or the program is closing: no further block
};

// Told after every acknowledged block: the file bytes sent so far.
using FlashProgress = std::function<void(size_t bytesSent)>;

// Sends the blocks to memory 'F' in order, then ESC E. A stop request is
// honoured between blocks; so is *stopAfterBlock (the user's "Zrušiť"),
// which never cuts a block short.
FlashSendResult SendFlashBlocks(TRFPort& port, const std::vector<FlashBlock>& blocks, const FlashProgress& progress,
                                const std::atomic<bool>* stopAfterBlock = nullptr);

// The same as a job; *result says how it ended (Failed when it never ran).
struct FlashSendRun {
  std::vector<FlashBlock> blocks;
  FlashProgress progress;
  std::atomic<bool> stopAfterBlock{false};
  FlashSendResult result = FlashSendResult::Failed;
};
PortJob FlashSendJob(std::shared_ptr<FlashSendRun> run);
