#pragma once
// Animates the status-bar message label: errors blink red and stay,
// information blinks green and disappears, progress spins in navy.
#include <atomic>
#include <functional>
#include <memory>
#include <string>

class UiThread;

enum class MessageColor { Error, Progress, Info };  // red, navy, green

// The label over panel 2 of the status bar. Every call is made on the
// user-interface thread (through UiThread::runAndWait).
class MessageLabel {
 public:
  virtual ~MessageLabel() = default;
  virtual void SetLabelVisible(bool visible) = 0;
  virtual void SetLabelColor(MessageColor color) = 0;
  virtual void SetLabelText(const std::string& text) = 0;
};

class TShowMessageThread {
 public:
  // waitMs performs the animation's waits (250, 200, 300 ms); it returns
  // early when the thread is asked to stop. Tests may inject their own.
  TShowMessageThread(MessageLabel& label, UiThread& ui,
                     std::function<void(int)> waitMs = nullptr);
  ~TShowMessageThread();  // asks to stop and joins

  // Callable from any thread; return at once. An empty text posts nothing.
  void ShowError(const std::string& text);
  void ShowProgress(const std::string& text);
  void ShowInfo(const std::string& text);

  void Stop();  // asks the thread to stop (cooperative)
  void Join();
  bool MessagesRunning() const;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};
