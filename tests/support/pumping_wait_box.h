#pragma once
// A wait box that runs the event loop while it waits, as the window's does,
// and presses "Zrušiť" whenever pressWhen(presses so far) says so.
#include <QCoreApplication>
#include <chrono>
#include <functional>

#include "transfer/transfer_flags.h"
#include "transfer/wait_box.h"

class PumpingWaitBox : public WaitBox {
 public:
  explicit PumpingWaitBox(TransferFlags& flags, std::function<bool(int)> pressWhen = {})
      : flags_(flags), pressWhen_(std::move(pressWhen)) {}
  TransferResult ShowModal() override { return ShowModalCancellable({}); }
  TransferResult ShowModalCancellable(const std::function<void()>& cancel) override {
    offeredCancel = static_cast<bool>(cancel);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!flags_.TransferDone.load(std::memory_order_acquire)) {
      if (std::chrono::steady_clock::now() > deadline) return TransferResult::Pending;
      if (cancel && pressWhen_ && pressWhen_(presses)) {
        ++presses;
        pressedAt = std::chrono::steady_clock::now();
        cancel();
      }
      QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
    }
    doneAt = std::chrono::steady_clock::now();
    // What the worker posted before it reported is shown before the box closes.
    QCoreApplication::processEvents();
    flags_.TransferDone.store(false, std::memory_order_release);
    return flags_.TransferOutcome.load(std::memory_order_acquire);
  }
  void Show() override {}

  bool offeredCancel = false;
  int presses = 0;
  std::chrono::steady_clock::time_point pressedAt, doneAt;

 private:
  TransferFlags& flags_;
  std::function<bool(int)> pressWhen_;
};
