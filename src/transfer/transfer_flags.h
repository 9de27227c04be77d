#pragma once
#include <atomic>

// How a transfer or command exchange ended.
enum class TransferResult : int { Pending = 0, Success = 1, Failure = 2 };

// Told when a worker has set TransferDone (the wait box closes on it, not on
// a timer). Called on the worker's thread: post, never wait.
class DoneListener {
 public:
  virtual ~DoneListener() = default;
  virtual void TransferFinished() = 0;
};

// Completion flags shared by the workers, the pages and the wait box.
// TransferOutcome is stored before TransferDone; TransferDone last of all,
// then the listener is told.
struct TransferFlags {
  std::atomic<bool> TransferDone{false};
  std::atomic<TransferResult> TransferOutcome{TransferResult::Pending};
  std::atomic<bool> ReadFromFile{false};
  // Set once before the workers start (the wait box), never changed after.
  DoneListener* listener = nullptr;

  void Finish(TransferResult result) {
    TransferOutcome.store(result, std::memory_order_release);
    TransferDone.store(true, std::memory_order_release);
    if (listener) listener->TransferFinished();
  }
};
