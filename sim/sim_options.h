#pragma once
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

// How a simulated module starts.
struct SimOptions {
  int listenBaud = 9600;  // the only line speed it answers at; 0 answers at any speed
  bool activated = true;  // demo fiscal memory activated, or fresh (identity records only)
  bool readyToActivate = false;  // fresh, with the receipt header and the logotype written
  uint8_t freeCell = 0x00;  // what never-written fiscal-memory cells read as
  size_t journalSize = 256 * 1024;
  size_t journalDocs = 0;  // > 0: the journal holds this many generated documents instead of the demo's
  bool paceOutput = false;  // send replies at the line rate (10 bits per byte)
  bool bootLoader = false;  // start in the boot loader instead of the firmware
  bool demoContent = true;
  std::string linkPath{};  // when set, a symlink to the port is made there
  bool trace = false;    // wire and command log to stderr

  std::string bootBanner = "BOOT KB5100";
  std::string masterResetPassword = "MR5100KB";
  // A command left incomplete this long is dropped, so the line recovers from torn frames.
  std::chrono::milliseconds frameGap{1000};
};
