#pragma once
#include <functional>

// Runs a step on the user-interface thread and waits until it is done.
// The application implements it with a blocking queued call; tests run the
// step directly. Called from the search, the workers and the message thread.
class UiThread {
 public:
  virtual ~UiThread() = default;
  virtual void runAndWait(std::function<void()> step) = 0;
};

// Runs the step on the calling thread (tests, and code already on the UI thread).
class DirectUiThread : public UiThread {
 public:
  void runAndWait(std::function<void()> step) override { step(); }
};
