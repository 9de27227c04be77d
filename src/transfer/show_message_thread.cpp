#include "transfer/show_message_thread.h"

#include <condition_variable>
#include <mutex>
#include <stop_token>
#include <thread>

#include "link/thread_stop.h"
#include "link/ui_thread.h"

namespace {
constexpr char kSpinner[4] = {'-', '\\', '|', '/'};
constexpr int kErrorBlinks = 5;
constexpr int kInfoBlinks = 3;
constexpr int kBlinkOnMs = 250;
constexpr int kBlinkOffMs = 200;
constexpr int kSpinnerStepMs = 300;
}  // namespace

struct TShowMessageThread::Impl {
  Impl(MessageLabel& l, UiThread& u, std::function<void(int)> w) : label(l), ui(u), waitMs(std::move(w)) {
    if (!waitMs) waitMs = [](int ms) { BusyDelay(ms); };
  }

  void Body(std::stop_token stop);
  void ShowErrorStep(const std::stop_token& stop);
  void ShowInfoStep(const std::stop_token& stop);
  void ShowProgressStep(const std::stop_token& stop);
  void Post(std::string Impl::*pending, const std::string& text);

  // Runs a label change on the user-interface thread and waits for it. Once
  // a stop is requested the label is left alone: the user-interface thread
  // may itself be waiting for this thread to end.
  template <typename F>
  void OnLabel(const std::stop_token& stop, F&& change) {
    if (stop.stop_requested()) return;
    ui.runAndWait([&] { change(label); });
  }
  bool Empty(std::string Impl::*a, std::string Impl::*b) {
    std::lock_guard lock(mutex);
    return (this->*a).empty() && (this->*b).empty();
  }

  MessageLabel& label;
  UiThread& ui;
  std::function<void(int)> waitMs;

  std::mutex mutex;  // guards the three pending texts
  std::condition_variable_any wake;
  std::string PendingError, PendingProgress, PendingInfo;

  // Touched by the message thread only.
  std::string CurrentError, CurrentProgress, CurrentInfo;
  int SpinnerIndex = 0;

  std::atomic<bool> running{true};
  std::jthread thread;  // started last
};

TShowMessageThread::TShowMessageThread(MessageLabel& label, UiThread& ui, std::function<void(int)> waitMs)
    : impl_(std::make_unique<Impl>(label, ui, std::move(waitMs))) {
  Impl* impl = impl_.get();
  impl->thread = std::jthread([impl](std::stop_token stop) { impl->Body(std::move(stop)); });
}

TShowMessageThread::~TShowMessageThread() {
  Stop();
  Join();
}

void TShowMessageThread::Impl::Post(std::string Impl::*pending, const std::string& text) {
  if (text.empty()) return;  // empty means "none"
  {
    std::lock_guard lock(mutex);
    this->*pending = text;
  }
  wake.notify_one();
}

void TShowMessageThread::ShowError(const std::string& text) { impl_->Post(&Impl::PendingError, text); }
void TShowMessageThread::ShowProgress(const std::string& text) { impl_->Post(&Impl::PendingProgress, text); }
void TShowMessageThread::ShowInfo(const std::string& text) { impl_->Post(&Impl::PendingInfo, text); }

void TShowMessageThread::Stop() { impl_->thread.request_stop(); }

void TShowMessageThread::Join() {
  if (impl_->thread.joinable() && impl_->thread.get_id() != std::this_thread::get_id()) impl_->thread.join();
}

bool TShowMessageThread::MessagesRunning() const { return impl_->running.load(std::memory_order_acquire); }

// Thread priorities: std threads have none to change portably; the thread
// sleeps between steps, so running it at the default priority costs nothing.
void TShowMessageThread::Impl::Body(std::stop_token stop) {
  SetCurrentStopToken(stop);  // the default waits (BusyDelay) end on a stop request
  while (!stop.stop_requested()) {
    ShowErrorStep(stop);
    ShowInfoStep(stop);
    ShowProgressStep(stop);
    std::unique_lock lock(mutex);
    // Tested under the lock the posters take: a text posted after the steps
    // above looked is seen here and nothing is slept through.
    wake.wait(lock, stop, [this] {
      return !PendingError.empty() || !PendingProgress.empty() || !PendingInfo.empty();
    });
  }
  running.store(false, std::memory_order_release);
}

void TShowMessageThread::Impl::ShowErrorStep(const std::stop_token& stop) {
  {
    std::lock_guard lock(mutex);
    if (PendingError.empty()) return;
    CurrentError = PendingError;
    PendingProgress.clear();
    PendingError.clear();
  }
  OnLabel(stop, [](MessageLabel& l) { l.SetLabelVisible(true); });
  for (int i = 0; i < kErrorBlinks && !stop.stop_requested() && Empty(&Impl::PendingProgress, &Impl::PendingInfo); ++i) {
    OnLabel(stop, [this](MessageLabel& l) {
      l.SetLabelColor(MessageColor::Error);
      l.SetLabelText(CurrentError);
    });
    waitMs(kBlinkOnMs);
    OnLabel(stop, [](MessageLabel& l) { l.SetLabelText(""); });
    waitMs(kBlinkOffMs);
  }
  // The error stays on the label until another message replaces it.
  OnLabel(stop, [this](MessageLabel& l) {
    l.SetLabelColor(MessageColor::Error);
    l.SetLabelText(CurrentError);
  });
}

void TShowMessageThread::Impl::ShowInfoStep(const std::stop_token& stop) {
  {
    std::lock_guard lock(mutex);
    if (PendingInfo.empty()) return;
    CurrentInfo = PendingInfo;
    PendingInfo.clear();
    PendingProgress.clear();
  }
  OnLabel(stop, [](MessageLabel& l) { l.SetLabelVisible(true); });
  for (int i = 0; i < kInfoBlinks && !stop.stop_requested() && Empty(&Impl::PendingProgress, &Impl::PendingError); ++i) {
    OnLabel(stop, [this](MessageLabel& l) {
      l.SetLabelColor(MessageColor::Info);
      l.SetLabelText(CurrentInfo);
    });
    waitMs(kBlinkOnMs);
    OnLabel(stop, [](MessageLabel& l) { l.SetLabelText(""); });
    waitMs(kBlinkOffMs);
  }
  OnLabel(stop, [](MessageLabel& l) { l.SetLabelVisible(false); });
}

void TShowMessageThread::Impl::ShowProgressStep(const std::stop_token& stop) {
  {
    std::lock_guard lock(mutex);
    if (!PendingError.empty() || PendingProgress.empty()) return;
    CurrentProgress = PendingProgress;
    PendingProgress.clear();
  }
  OnLabel(stop, [](MessageLabel& l) { l.SetLabelVisible(true); });
  while (!stop.stop_requested()) {
    {
      std::lock_guard lock(mutex);
      if (!PendingError.empty() || !PendingInfo.empty()) break;
      if (!PendingProgress.empty()) {
        CurrentProgress = PendingProgress;
        PendingProgress.clear();
      }
    }
    const std::string shown = CurrentProgress + " " + kSpinner[SpinnerIndex];
    SpinnerIndex = (SpinnerIndex + 1) % 4;
    OnLabel(stop, [&shown](MessageLabel& l) {
      l.SetLabelColor(MessageColor::Progress);
      l.SetLabelText(shown);
    });
    waitMs(kSpinnerStepMs);
  }
  OnLabel(stop, [](MessageLabel& l) { l.SetLabelVisible(false); });
}
