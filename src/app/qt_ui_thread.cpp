/*
 * Runs a step on the thread of a context object and blocks the calling thread until it finishes,
 * unless a stop or shutdown comes first. The caller and the posted lambda share a Call and the
 * State through shared pointers, so whichever lasts longer still finds them. The mutex guards the
 * Call's flags and the shutdown change, and the condition variable wakes the waiting caller.
 */
#include "app/qt_ui_thread.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <stop_token>

#include "app/kr_application.h"
#include "editors/ui_post.h"
#include "link/thread_stop.h"

struct QtUiThread::State {
  std::mutex m;
  std::condition_variable_any cv;
  std::atomic<bool> shutdown{false};
};

namespace {
// One posted step: running is set when the UI thread starts it, done when it has finished, and
// abandoned when the caller gave up first, so that it must not start.
struct Call {
  std::function<void()> step;
  bool running = false;
  bool done = false;
  bool abandoned = false;
};
}  // namespace

QtUiThread::QtUiThread(QObject* context)
    : context_(context ? context : QCoreApplication::instance()),
      state_(std::make_shared<State>()) {}

QtUiThread::~QtUiThread() { BeginShutdown(); }

void QtUiThread::BeginShutdown() {
  {
    std::lock_guard lock(state_->m);
    // Set under the mutex so that a waiter cannot test the flag and then miss this notify.
    state_->shutdown.store(true, std::memory_order_release);
  }
  state_->cv.notify_all();
}

bool QtUiThread::ShuttingDown() const {
  return state_->shutdown.load(std::memory_order_acquire);
}

void QtUiThread::runAndWait(std::function<void()> step) {
  QObject* context = context_.data();
  if (!context) return;
  if (QThread::currentThread() == context->thread()) {
    step();  // already on the UI thread: a queued call would wait for itself
    return;
  }
  // Checked before posting; a shutdown after this point is caught again by the wait and by the
  // posted lambda.
  if (ShuttingDown()) return;

  auto call = std::make_shared<Call>();
  call->step = std::move(step);
  auto state = state_;
  PostToUi(
      context,
      [state, call] {
        {
          std::lock_guard lock(state->m);
          // The step begins only if the caller is still waiting; once running is set, the caller
          // waits for done.
          if (call->abandoned || state->shutdown.load(std::memory_order_acquire)) return;
          call->running = true;
        }
        try {
          call->step();
        } catch (const std::exception& e) {
          KrApplication::ShowException(e.what());
        } catch (...) {
          KrApplication::ShowException({});
        }
        {
          std::lock_guard lock(state->m);
          call->done = true;
        }
        state->cv.notify_all();
      });

  const std::stop_token token = CurrentStopToken();
  std::unique_lock lock(state->m);
  // Ends on done, on a stop request, or on shutdown while the step has not begun.
  state->cv.wait(lock, token, [&] {
    return call->done || (!call->running && state->shutdown.load(std::memory_order_acquire));
  });
  if (call->done) return;
  if (call->running) {
    // A step already running is waited for without the stop token, even if a stop was requested.
    state->cv.wait(lock, [&] { return call->done; });
    return;
  }
  call->abandoned = true;  // stopped or shutting down before the step began
}
