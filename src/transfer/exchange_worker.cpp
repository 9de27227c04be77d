/*
 * Runs port jobs on one worker thread. Start, called on the user-interface thread, takes the link
 * and posts a Request to the mailbox. Body takes requests one at a time, runs each through RunJob,
 * releases the link, turns the link controls back on for background jobs and calls Finish, which
 * closes the wait box. jobStop, guarded by jobMutex, is how Cancel on any thread reaches the
 * running job. The destructor stops and then joins, in that order.
 */
#include "transfer/exchange_worker.h"

#include <mutex>
#include <optional>
#include <stop_token>

#include "link/link_controls.h"
#include "link/link_owner.h"
#include "link/thread_stop.h"
#include "link/ui_thread.h"
#include "transfer/transfer_flags.h"
#include "transfer/worker_mailbox.h"

namespace {
struct Request {
  PortJob job;
  JobMode mode = JobMode::Modal;
};
}  // namespace

struct ExchangeWorker::Impl {
  explicit Impl(ExchangeWorkerDeps d) : deps(d) {}
  void Body(std::stop_token stop);
  bool RunJob(const Request& request, const std::stop_token& stop);

  ExchangeWorkerDeps deps;
  WorkerMailbox<Request> mailbox;
  std::mutex jobMutex;
  std::optional<std::stop_source> jobStop;  // the running job's cancel; under jobMutex
  // Declared last, so the constructor starts the thread only after the mailbox and mutex exist.
  WorkerThread thread;                      // started last
};

ExchangeWorker::ExchangeWorker(ExchangeWorkerDeps deps) : impl_(std::make_unique<Impl>(deps)) {
  impl_->thread.Start([impl = impl_.get()](std::stop_token stop) { impl->Body(std::move(stop)); });
}

ExchangeWorker::~ExchangeWorker() {
  Stop();
  Join();
}

void ExchangeWorker::Start(PortJob job, JobMode mode) {
  Impl& w = *impl_;
  // Cleared before any early return, so a wait box shown after Start always waits for this run's
  // Finish.
  w.deps.flags.TransferDone.store(false, std::memory_order_release);
  // Every refusal still calls Finish, so a waiting page gets Failure instead of hanging.
  if (!job || !w.deps.port || !w.deps.owner.TryAcquire(LinkState::Transferring)) {
    w.deps.flags.Finish(TransferResult::Failure);
    return;
  }
  if (mode == JobMode::Background) w.deps.controls.DisableLinkControls();
  // When Post refuses (the worker is stopping), the link and the controls taken above are given
  // back before failing.
  if (w.mailbox.Post(Request{std::move(job), mode})) return;
  w.deps.owner.Release();
  if (mode == JobMode::Background) w.deps.controls.EnableLinkControls();
  w.deps.flags.Finish(TransferResult::Failure);
}

void ExchangeWorker::Cancel() {
  std::lock_guard lock(impl_->jobMutex);
  if (impl_->jobStop) impl_->jobStop->request_stop();
}

void ExchangeWorker::Stop() {
  impl_->thread.RequestStop();
  Cancel();
}

void ExchangeWorker::Join() { impl_->thread.Join(); }

bool ExchangeWorker::Running() const { return impl_->thread.Running(); }

void ExchangeWorker::Impl::Body(std::stop_token stop) {
  while (std::optional<Request> next = mailbox.Take(stop)) {
    const Request& request = *next;
    const bool ok = RunJob(request, stop);
    // The link is freed before Finish, so a page woken by Finish can start its next job at once.
    deps.owner.Release();
    // After a stop request this wait on the user-interface thread is skipped, since the
    // destructor's Join may be holding that thread.
    if (request.mode == JobMode::Background && !stop.stop_requested())
      deps.ui.runAndWait([this] { deps.controls.EnableLinkControls(); });
    deps.flags.Finish(ok ? TransferResult::Success : TransferResult::Failure);
  }
}

bool ExchangeWorker::Impl::RunJob(const Request& request, const std::stop_token& stop) {
  // The job's port waits watch a token of its own, stopped by Cancel() and by
  // the worker's stop (program exit).
  std::stop_source source;
  {
    std::lock_guard lock(jobMutex);
    // The copy shares the stop state with source, so Cancel's request_stop reaches this job's
    // token.
    jobStop = source;
  }
  // If the worker's stop was already requested, the callback runs at once and the job starts
  // cancelled.
  std::stop_callback exit(stop, [&source] { source.request_stop(); });
  SetCurrentStopToken(source.get_token());
  bool ok = false;
  try {
    // A job that returns true after a cancel still counts as failed.
    ok = request.job(*deps.port) && !source.stop_requested();
  } catch (...) {  // a job's failure is a failed request, never the end of the worker
    ok = false;
  }
  // Restores the worker's own token, so the mailbox wait that follows is not ended by this job's
  // cancel.
  SetCurrentStopToken(stop);
  {
    std::lock_guard lock(jobMutex);
    // Reset under the lock, so a Cancel after the job has ended touches nothing.
    jobStop.reset();
  }
  return ok;
}
