#pragma once
#include <atomic>

// Completion flags shared by the workers, the pages and the wait box.
// TransferOutcome is stored before TransferDone; TransferDone last of all.
struct TransferFlags {
  std::atomic<bool> TransferDone{false};
  std::atomic<int> TransferOutcome{0};  // 1 success, 2 failure
  std::atomic<bool> ReadFromFile{false};
};
