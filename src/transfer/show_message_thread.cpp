#include "transfer/show_message_thread.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <stop_token>
#include <thread>

#include "link/thread_stop.h"
#include "link/ui_thread.h"
#include "model/clock.h"

namespace {
constexpr char kSpinner[4] = {'-', '\\', '|', '/'};
constexpr int kErrorBlinks = 5;
constexpr int kInfoBlinks = 3;
constexpr int kBlinkOnMs = 250;
constexpr int kBlinkOffMs = 200;
constexpr int kSpinnerStepMs = 300;
constexpr size_t kMaxQueued = 64;
}  // namespace

struct TShowMessageThread::Impl {
  struct Message {
    MessageColor kind;
    std::string text;
  };

  Impl(MessageLabel& l, UiThread& u, std::function<void(int)> w, const Clock* c)
      : label(l), ui(u), waitMs(std::move(w)), clock(c ? *c : SystemClock()) {
    if (!waitMs) waitMs = [](int ms) { BusyDelay(ms); };
  }

  void Body(std::stop_token stop);
  void ShowMessageStep(const std::stop_token& stop, MessageColor color, const std::string& text);
  void ShowProgressStep(const std::stop_token& stop, const std::string& text);
  void Post(MessageColor kind, const std::string& text);
  void Record(MessageColor kind, const std::string& text) { history.Add({clock.LocalNow(), kind, text}); }

  // Runs a label change on the user-interface thread and waits for it. Once
  // a stop is requested the label is left alone: the user-interface thread
  // may itself be waiting for this thread to end.
  template <typename F>
  void OnLabel(const std::stop_token& stop, F&& change) {
    if (stop.stop_requested()) return;
    ui.runAndWait([&] { change(label); });
  }
  // True while every message waiting is an error: an error's blinking is cut
  // short by a later message of another kind; a later error waits for it.
  bool OnlyErrorsLater() {
    std::lock_guard lock(mutex);
    for (const Message& m : queue)
      if (m.kind != MessageColor::Error) return false;
    return true;
  }
  bool NothingLater() {
    std::lock_guard lock(mutex);
    return queue.empty();
  }

  MessageLabel& label;
  UiThread& ui;
  std::function<void(int)> waitMs;
  const Clock& clock;
  MessageHistory history;

  std::mutex mutex;  // guards the queue
  std::condition_variable_any wake;
  // Posted and not yet shown, oldest first.
  std::deque<Message> queue;

  // Touched by the message thread only.
  std::string CurrentProgress;
  int SpinnerIndex = 0;

  std::atomic<bool> running{true};
  std::jthread thread;  // started last
};

TShowMessageThread::TShowMessageThread(MessageLabel& label, UiThread& ui, std::function<void(int)> waitMs,
                                       const Clock* clock)
    : impl_(std::make_unique<Impl>(label, ui, std::move(waitMs), clock)) {
  Impl* impl = impl_.get();
  impl->thread = std::jthread([impl](std::stop_token stop) { impl->Body(std::move(stop)); });
}

TShowMessageThread::~TShowMessageThread() {
  Stop();
  Join();
}

void TShowMessageThread::Impl::Post(MessageColor kind, const std::string& text) {
  if (text.empty()) return;  // empty means "none"
  {
    std::lock_guard lock(mutex);
    // A progress step still waiting is replaced by the next one (only the
    // latest step counts); errors and information are all shown, the same
    // text twice in a row only once.
    if (!queue.empty() && queue.back().kind == kind && (kind == MessageColor::Progress || queue.back().text == text))
      queue.back().text = text;
    else
      queue.push_back({kind, text});
    // A poster far ahead of the animation: the oldest go first.
    while (queue.size() > kMaxQueued) queue.pop_front();
  }
  wake.notify_one();
}

void TShowMessageThread::ShowError(const std::string& text) { impl_->Post(MessageColor::Error, text); }
void TShowMessageThread::ShowProgress(const std::string& text) { impl_->Post(MessageColor::Progress, text); }
void TShowMessageThread::ShowInfo(const std::string& text) { impl_->Post(MessageColor::Info, text); }

void TShowMessageThread::Stop() { impl_->thread.request_stop(); }

void TShowMessageThread::Join() {
  if (impl_->thread.joinable() && impl_->thread.get_id() != std::this_thread::get_id()) impl_->thread.join();
}

bool TShowMessageThread::MessagesRunning() const { return impl_->running.load(std::memory_order_acquire); }

const MessageHistory& TShowMessageThread::History() const { return impl_->history; }

// Thread priorities: std threads have none to change portably; the thread
// sleeps between steps, so running it at the default priority costs nothing.
void TShowMessageThread::Impl::Body(std::stop_token stop) {
  SetCurrentStopToken(stop);  // the default waits (BusyDelay) end on a stop request
  while (!stop.stop_requested()) {
    Message next;
    {
      std::unique_lock lock(mutex);
      // Tested under the lock the posters take: nothing posted is slept through.
      wake.wait(lock, stop, [this] { return !queue.empty(); });
      if (stop.stop_requested()) break;
      next = std::move(queue.front());
      queue.pop_front();
      // A progress step with a later message behind it is out of date.
      if (next.kind == MessageColor::Progress && !queue.empty()) continue;
    }
    switch (next.kind) {
      case MessageColor::Error:
      case MessageColor::Info: ShowMessageStep(stop, next.kind, next.text); break;
      case MessageColor::Progress: ShowProgressStep(stop, next.text); break;
    }
  }
  running.store(false, std::memory_order_release);
}

// An error and an information blink at least once, so that even one followed
// at once by another message is on the label long enough to be read. Then an
// error stays on the label until a later message replaces it; an information
// goes.
void TShowMessageThread::Impl::ShowMessageStep(const std::stop_token& stop, MessageColor color,
                                               const std::string& text) {
  const bool error = color == MessageColor::Error;
  Record(color, text);
  OnLabel(stop, [](MessageLabel& l) { l.SetLabelVisible(true); });
  const auto show = [&] {
    OnLabel(stop, [color, &text](MessageLabel& l) {
      l.SetLabelColor(color);
      l.SetLabelText(text);
    });
  };
  const int blinks = error ? kErrorBlinks : kInfoBlinks;
  // An error keeps blinking past later errors, not past anything else.
  const auto goOn = [&] { return error ? OnlyErrorsLater() : NothingLater(); };
  for (int i = 0; i < blinks && !stop.stop_requested() && (i == 0 || goOn()); ++i) {
    show();
    waitMs(kBlinkOnMs);
    OnLabel(stop, [](MessageLabel& l) { l.SetLabelText(""); });
    waitMs(kBlinkOffMs);
  }
  if (error)
    show();
  else
    OnLabel(stop, [](MessageLabel& l) { l.SetLabelVisible(false); });
}

void TShowMessageThread::Impl::ShowProgressStep(const std::stop_token& stop, const std::string& text) {
  CurrentProgress = text;
  OnLabel(stop, [](MessageLabel& l) { l.SetLabelVisible(true); });
  while (!stop.stop_requested()) {
    {
      std::lock_guard lock(mutex);
      if (!queue.empty()) {
        // A newer step of the same progress goes on; anything else ends it.
        if (queue.front().kind != MessageColor::Progress || queue.size() > 1) break;
        CurrentProgress = std::move(queue.front().text);
        queue.pop_front();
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
