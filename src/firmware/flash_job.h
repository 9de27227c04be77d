#pragma once
// The exchanges of a programming run with the boot loader. They run on the
// exchange worker (inside a PortJob), never on the user-interface thread.
#include <atomic>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

class TRFPort;

// Reopens the port, sends ESC I and reads the banner (up to 13 bytes).
// False when the port does not open or ESC I does not go out whole.
bool ReadBootBanner(TRFPort& port, std::string& banner);

enum class FlashSendResult {
  Done,         // every block acknowledged and ESC E sent
  BlockFailed,  // a block was not acknowledged: no ESC E
  Failed,       // a port error
  Stopped,      // cancelled or the program is closing: no further block
};

// Told after every acknowledged block: the file bytes sent so far.
using FlashProgress = std::function<void(size_t bytesSent)>;

// Sends the whole file to memory 'F' block by block (firmware_file.h), then
// ESC E. A stop request is honoured between blocks; so is *stopAfterBlock
// (the user's "Zrušiť"), which never cuts a block short.
FlashSendResult SendFlashFile(TRFPort& port, const std::vector<uint8_t>& file, const FlashProgress& progress,
                              const std::atomic<bool>* stopAfterBlock = nullptr);

// The bytes typed into the terminal, written as they are.
bool WriteTerminalBytes(TRFPort& port, const std::string& bytes);
