#pragma once
// A wait box for tests: blocks until the worker sets TransferDone (with a
// generous deadline so a broken worker fails the test instead of hanging).
#include <chrono>
#include <thread>

#include "transfer/transfer_flags.h"
#include "transfer/wait_box.h"

class TestWaitBox : public WaitBox {
 public:
  explicit TestWaitBox(TransferFlags& flags, std::chrono::milliseconds limit = std::chrono::seconds(20))
      : flags_(flags), limit_(limit) {}
  TransferResult ShowModal() override {
    ++shown_;
    const auto deadline = std::chrono::steady_clock::now() + limit_;
    while (!flags_.TransferDone.load(std::memory_order_acquire)) {
      if (std::chrono::steady_clock::now() > deadline) return TransferResult::Pending;  // never finished
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    flags_.TransferDone.store(false, std::memory_order_release);
    return flags_.TransferOutcome.load(std::memory_order_acquire);
  }
  void Show() override {}
  int shown() const { return shown_; }

 private:
  TransferFlags& flags_;
  std::chrono::milliseconds limit_;
  int shown_ = 0;
};
