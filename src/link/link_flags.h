#pragma once
#include <atomic>
#include <cstdint>

// Connection flags shared by the search, the workers and the pages.
// Written by one thread, read by others: release on store, acquire on load.
struct LinkFlags {
  std::atomic<bool> ConnectionState{false};
  std::atomic<bool> DetectRunning{false};
  std::atomic<uint32_t> CardSerial{0};
};
