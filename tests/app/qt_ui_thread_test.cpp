/*
 * Checks QtUiThread::runAndWait, which lets another thread run a step on the UI thread and blocks
 * that thread until the step is done; on the UI thread itself the step runs at once. The test body
 * is the UI thread, so each test keeps pumping events with PumpUntil while the calling thread
 * waits, and without that the step could never run. BeginShutdown and a stop request on the
 * caller's thread each release a waiting caller without running its step, but a step already
 * running is finished first. Exceptions thrown by steps, and by events reaching the event loop, go
 * to the dialogs set with KrApplication::SetErrorDialogs.
 */
#include "app/qt_ui_thread.h"

#include <gtest/gtest.h>

#include <QEvent>
#include <QThread>
#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "app_test_support.h"
#include "link/thread_stop.h"
#include "support/scripted_dialogs.h"

namespace {

using namespace std::chrono_literals;

class QtUiThreadTest : public ::testing::Test {
 protected:
  void SetUp() override { EnsureKrApp(); }
};

TEST_F(QtUiThreadTest, RunsTheStepOnTheUiThreadAndWaitsForIt) {
  QtUiThread ui;
  std::atomic<bool> returned{false};
  QThread* ranOn = nullptr;
  int value = 0;  // written by the step, read by the caller after runAndWait
  int seen = -1;
  std::thread caller([&] {
    ui.runAndWait([&] {
      ranOn = QThread::currentThread();
      value = 42;
    });
    seen = value;
    returned = true;
  });
  EXPECT_TRUE(PumpUntil([&] { return returned.load(); }));
  caller.join();
  EXPECT_EQ(ranOn, QCoreApplication::instance()->thread());
  EXPECT_EQ(seen, 42);

  bool direct = false;  // on the UI thread itself the step runs at once
  ui.runAndWait([&] { direct = true; });
  EXPECT_TRUE(direct);
}

TEST_F(QtUiThreadTest, ShutdownReleasesAWaitingCallerAndTheStepNeverRuns) {
  QtUiThread ui;
  std::atomic<bool> ran{false};
  std::promise<void> entered;
  // entered only says the thread has started, so BeginShutdown may come before or after runAndWait
  // queues the step, and either order must let the call return.
  auto done = std::async(std::launch::async, [&] {
    entered.set_value();
    ui.runAndWait([&] { ran = true; });
  });
  entered.get_future().wait();
  // The UI thread is busy (it processes no events) and shuts down, as the
  // exit sequence does before it joins the threads.
  ui.BeginShutdown();
  ASSERT_EQ(done.wait_for(2s), std::future_status::ready) << "runAndWait did not return";
  // Handling any events still queued shows that the dropped step is not run late either.
  QCoreApplication::processEvents();
  EXPECT_FALSE(ran.load());

  // After shutdown, a new call returns at once as well.
  auto late = std::async(std::launch::async, [&] { ui.runAndWait([] {}); });
  EXPECT_EQ(late.wait_for(2s), std::future_status::ready);
}

TEST_F(QtUiThreadTest, AStopRequestReleasesTheCaller) {
  QtUiThread ui;
  std::atomic<bool> ran{false};
  std::promise<void> entered;
  std::jthread worker([&](std::stop_token stop) {
    // The worker registers its stop token before it waits, so the request_stop below can reach the
    // waiting runAndWait.
    SetCurrentStopToken(stop);
    entered.set_value();
    ui.runAndWait([&] { ran = true; });
  });
  entered.get_future().wait();
  const auto start = std::chrono::steady_clock::now();
  worker.request_stop();
  worker.join();
  EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
  QCoreApplication::processEvents();
  EXPECT_FALSE(ran.load());
}

TEST_F(QtUiThreadTest, AStepUnderWayIsWaitedForEvenWhenShutdownStarts) {
  QtUiThread ui;
  int value = 0;
  int seen = -1;
  std::atomic<bool> returned{false};
  std::thread caller([&] {
    ui.runAndWait([&] {
      ui.BeginShutdown();  // the exit begins while the step runs
      value = 7;           // the step refers to the caller's locals: it must finish first
    });
    seen = value;
    returned = true;
  });
  EXPECT_TRUE(PumpUntil([&] { return returned.load(); }));
  caller.join();
  EXPECT_EQ(seen, 7);
}

TEST_F(QtUiThreadTest, AnExceptionInAStepIsShownAndTheCallerContinues) {
  ScriptedDialogs dialogs;
  KrApplication::SetErrorDialogs(&dialogs);
  QtUiThread ui;
  std::atomic<bool> returned{false};
  std::thread caller([&] {
    ui.runAndWait([] { throw std::runtime_error("port gone"); });
    returned = true;
  });
  EXPECT_TRUE(PumpUntil([&] { return returned.load(); }));
  caller.join();
  // Reset before the asserts, because a failing ASSERT leaves the test and would keep a pointer to
  // the local dialogs.
  KrApplication::SetErrorDialogs(nullptr);
  ASSERT_EQ(dialogs.asked().size(), 1u);
  EXPECT_EQ(dialogs.asked()[0].text, "port gone");
  EXPECT_EQ(dialogs.asked()[0].icon, DialogIcon::Error);
}

// The User event throws out of event(), and User + 1 is counted, so a count of one shows that the
// loop went on to the next event.
class Thrower : public QObject {
 public:
  int handled = 0;
  bool event(QEvent* e) override {
    if (e->type() == QEvent::User) throw std::runtime_error("Nesprávny príkaz");
    if (e->type() == QEvent::User + 1) ++handled;
    return QObject::event(e);
  }
};

TEST_F(QtUiThreadTest, AnExceptionReachingTheEventLoopIsShownAndTheLoopGoesOn) {
  if (!dynamic_cast<KrApplication*>(QCoreApplication::instance()))
    GTEST_SKIP() << "another application object was created first";
  ScriptedDialogs dialogs;
  KrApplication::SetErrorDialogs(&dialogs);
  Thrower target;
  QCoreApplication::postEvent(&target, new QEvent(QEvent::User));
  QCoreApplication::postEvent(&target, new QEvent(static_cast<QEvent::Type>(QEvent::User + 1)));
  EXPECT_TRUE(PumpUntil([&] { return target.handled == 1; }));
  KrApplication::SetErrorDialogs(nullptr);
  ASSERT_EQ(dialogs.asked().size(), 1u);
  EXPECT_EQ(dialogs.asked()[0].caption, "Vazoza KR5100SK");
  EXPECT_EQ(dialogs.asked()[0].text, "Nesprávny príkaz");
}

}  // namespace
