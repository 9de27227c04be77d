#pragma once
// The one way a test waits for something: the condition is polled until it
// holds or the deadline passes, never a fixed sleep. Between two polls the
// thread sleeps a moment; once a widget test has its application
// (EnsureTestApp), the user-interface thread processes its events meanwhile,
// so that calls queued to it land. False when the condition does not hold by
// the deadline: there is no last look after it.
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

namespace test_wait {
// What a waiting thread does between two polls, for at most the given time.
using Pause = void (*)(std::chrono::milliseconds);

inline void Sleep(std::chrono::milliseconds step) {
  std::mutex m;
  std::condition_variable cv;  // never notified: paces the polling without spinning
  std::unique_lock lock(m);
  cv.wait_for(lock, step);
}

// Set once, before any test thread starts (EnsureTestApp).
inline Pause& CurrentPause() {
  static Pause pause = Sleep;
  return pause;
}
}  // namespace test_wait

inline bool WaitUntil(const std::function<bool()>& pred,
                      std::chrono::milliseconds limit = std::chrono::seconds(10)) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!pred()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    test_wait::CurrentPause()(std::chrono::milliseconds(2));
  }
  return true;
}
