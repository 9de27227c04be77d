#pragma once
// Animates the status-bar message label: errors blink red and stay,
// information blinks green and disappears, progress spins in navy. Messages
// are shown in the order they were posted: a message never replaces one
// posted after it, and an error stays until a later message takes the label.
#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "transfer/message_history.h"

class Clock;
class UiThread;

// The label over panel 2 of the status bar. Every call is made on the
// user-interface thread (through UiThread::runAndWait).
class MessageLabel {
 public:
  virtual ~MessageLabel() = default;
  virtual void SetLabelVisible(bool visible) = 0;
  virtual void SetLabelColor(MessageColor color) = 0;
  virtual void SetLabelText(const std::string& text) = 0;
};

// Where the workers report: the status bar's message thread in the window, the
// console on the command line. Callable from any thread; returns at once.
class StatusMessages {
 public:
  virtual ~StatusMessages() = default;
  virtual void ShowError(const std::string& text) = 0;
  virtual void ShowProgress(const std::string& text) = 0;
  virtual void ShowInfo(const std::string& text) = 0;
};

class TShowMessageThread : public StatusMessages {
 public:
  // waitMs performs the animation's waits (250, 200, 300 ms); it returns
  // early when the thread is asked to stop. Tests may inject their own, and
  // the clock that times the history (nullptr: the system's).
  TShowMessageThread(MessageLabel& label, UiThread& ui,
                     std::function<void(int)> waitMs = nullptr, const Clock* clock = nullptr);
  ~TShowMessageThread() override;  // asks to stop and joins

  // Callable from any thread; return at once. An empty text posts nothing.
  void ShowError(const std::string& text) override;
  void ShowProgress(const std::string& text) override;
  void ShowInfo(const std::string& text) override;

  void Stop();  // asks the thread to stop (cooperative)
  void Join();
  bool MessagesRunning() const;

  // Every error and information the label has shown, oldest first.
  const MessageHistory& History() const;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};
