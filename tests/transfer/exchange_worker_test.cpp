/*
 * Tests ExchangeWorker, which runs a port job on its own thread while holding the link through
 * LinkOwner, then sets the outcome in TransferFlags for a TestWaitBox to collect. The tests check
 * where the job runs and that the link is held during it. They also cover how failures and a busy
 * link end, how cancel and stop cut a long wait short, and how a Background job keeps the link
 * controls off until it ends.
 */
#include "transfer/exchange_worker.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <stdexcept>
#include <thread>

#include "link/link_owner.h"
#include "link/thread_stop.h"
#include "link/trf_port.h"
#include "support/test_wait_box.h"
#include "transfer/transfer_flags.h"
#include "transfer_rig.h"
#include "support/wait_until.h"

namespace {

using namespace std::chrono_literals;

// Members are built in declaration order, so the flags, owner, controls and port exist before the
// worker that takes them; the module counts as connected from the start.
struct ExchangeRig {
  LinkFlags link;
  LinkOwner owner{link};
  TransferFlags flags;
  DirectUiThread ui;
  RecordingControls controls{link, flags};
  TestWaitBox waitBox{flags};
  TRFPort port;  // never opened: the jobs here do not touch it
  ExchangeWorker worker{ExchangeWorkerDeps{&port, owner, flags, ui, controls}};
  ExchangeRig() { owner.SetModuleConnected(true); }
};

TEST(ExchangeWorker, RunsTheJobOffTheCallerWithTheLinkHeld) {
  ExchangeRig rig;
  std::atomic<bool> linkFreeInJob{true};
  std::thread::id jobThread;
  rig.worker.Start([&](TRFPort&) {
    jobThread = std::this_thread::get_id();
    // ConnectionState is read inside the job: false there and true after the job shows the link is
    // held during it and given back afterwards.
    linkFreeInJob = rig.link.ConnectionState.load();
    return true;
  });
  EXPECT_EQ(rig.waitBox.ShowModal(), TransferResult::Success);
  EXPECT_NE(jobThread, std::this_thread::get_id());
  EXPECT_FALSE(linkFreeInJob.load());
  EXPECT_TRUE(rig.link.ConnectionState.load());  // given back before TransferDone

  rig.worker.Start([](TRFPort&) { return false; });
  EXPECT_EQ(rig.waitBox.ShowModal(), TransferResult::Failure);
  // A false return and a thrown exception both end as Failure, and the worker keeps running for
  // the next job.
  rig.worker.Start([](TRFPort&) -> bool { throw std::runtime_error("driver"); });
  EXPECT_EQ(rig.waitBox.ShowModal(), TransferResult::Failure);
  EXPECT_TRUE(rig.worker.Running());  // a failing job never ends the worker
}

TEST(ExchangeWorker, ABusyLinkFailsAtOnceWithoutRunningTheJob) {
  ExchangeRig rig;
  // BeginSearch holds the link, so Start finds it busy. It marks the transfer done at once,
  // without running the job, and EndSearch(true) gives the link back.
  ASSERT_TRUE(rig.owner.BeginSearch());
  bool ran = false;
  rig.worker.Start([&](TRFPort&) { return ran = true; });
  EXPECT_TRUE(rig.flags.TransferDone.load());  // no wait box waits for it
  EXPECT_EQ(rig.waitBox.ShowModal(), TransferResult::Failure);
  EXPECT_FALSE(ran);
  rig.owner.EndSearch(true);
}

TEST(ExchangeWorker, CancelAndStopEndALongPortWaitPromptly) {
  for (bool cancel : {true, false}) {
    SCOPED_TRACE(cancel ? "cancel" : "stop (exit)");
    ExchangeRig rig;
    std::atomic<bool> waiting{false};
    rig.worker.Start([&](TRFPort&) {
      waiting = true;
      SleepUntil(std::chrono::steady_clock::now() + 30s);  // a port wait: ends on the job's stop
      return true;
    });
    ASSERT_TRUE(WaitUntil([&] { return waiting.load(); }));
    const auto t0 = std::chrono::steady_clock::now();
    // Cancel ends only the current job and the worker stays up. Stop and Join end the worker
    // itself with a Failure outcome. Either way the 30 s wait ends within 500 ms and the link is
    // left Idle.
    if (cancel) {
      rig.worker.Cancel();
      EXPECT_EQ(rig.waitBox.ShowModal(), TransferResult::Failure);
      EXPECT_TRUE(rig.worker.Running());
    } else {
      rig.worker.Stop();
      rig.worker.Join();
      EXPECT_FALSE(rig.worker.Running());
      EXPECT_EQ(rig.flags.TransferOutcome.load(), TransferResult::Failure);
    }
    EXPECT_LT(std::chrono::steady_clock::now() - t0, 500ms);
    EXPECT_EQ(rig.owner.State(), LinkState::Idle);
  }
}

TEST(ExchangeWorker, BackgroundJobsKeepTheLinkControlsOffUntilTheyEnd) {
  ExchangeRig rig;
  std::promise<void> go;
  std::shared_future<void> released = go.get_future().share();
  rig.worker.Start([released](TRFPort&) {
    released.wait();
    return true;
  }, JobMode::Background);
  // Start has returned while the job still blocks on the future, so the controls are off once and
  // not yet back on.
  EXPECT_EQ(rig.controls.disabled.load(), 1);
  EXPECT_EQ(rig.controls.enabled.load(), 0);
  go.set_value();
  EXPECT_EQ(rig.waitBox.ShowModal(), TransferResult::Success);
  EXPECT_EQ(rig.controls.enabled.load(), 1);
  // The link was already free when the controls came back on.
  EXPECT_TRUE(rig.controls.connectionStateAtEnable.load());
}

}  // namespace
