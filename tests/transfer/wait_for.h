#pragma once
// Polls a condition until it holds or the deadline passes.
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

inline bool WaitFor(const std::function<bool()>& condition,
                    std::chrono::milliseconds limit = std::chrono::seconds(10)) {
  std::mutex m;
  std::condition_variable cv;  // never notified: paces the polling without spinning
  std::unique_lock lock(m);
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    cv.wait_for(lock, std::chrono::milliseconds(1));
  }
  return true;
}
