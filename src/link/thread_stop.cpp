/*
 * Keeps one stop token per thread in thread-local storage, so every wait on that thread can end
 * early when its token is triggered. A thread must call SetCurrentStopToken before its waits can
 * see any stop request.
 */
#include "link/thread_stop.h"

#include <condition_variable>
#include <mutex>

namespace {
// Default-constructed, so a thread that never installs a token has no stop state, and its waits
// always run to their deadline.
thread_local std::stop_token current_token;
}

void SetCurrentStopToken(std::stop_token token) { current_token = std::move(token); }

std::stop_token CurrentStopToken() { return current_token; }

bool CurrentThreadStopRequested() { return current_token.stop_requested(); }

bool SleepUntil(std::chrono::steady_clock::time_point deadline) {
  std::mutex m;
  std::condition_variable_any cv;
  std::unique_lock lock(m);
  // wait_until with a stop token wakes on the stop request, not by polling.
  bool stopped = cv.wait_until(lock, current_token, deadline, [] { return false; });
  (void)stopped;
  return !current_token.stop_requested();
}

void BusyDelay(int ms) {
  if (ms <= 0) return;
  SleepUntil(std::chrono::steady_clock::now() + std::chrono::milliseconds(ms));
}
