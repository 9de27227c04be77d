#include "transfer/exchange_worker.h"

#include <condition_variable>
#include <mutex>
#include <optional>
#include <stop_token>
#include <thread>

#include "link/link_controls.h"
#include "link/link_owner.h"
#include "link/thread_stop.h"
#include "link/ui_thread.h"
#include "transfer/transfer_flags.h"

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
  std::mutex mutex;
  std::condition_variable_any wake;
  std::optional<Request> pending;
  bool ended = false;                        // under mutex
  std::optional<std::stop_source> jobStop;  // the running job's cancel; under mutex
  std::atomic<bool> running{true};
  std::jthread thread;  // started last
};

ExchangeWorker::ExchangeWorker(ExchangeWorkerDeps deps) : impl_(std::make_unique<Impl>(deps)) {
  Impl* impl = impl_.get();
  impl->thread = std::jthread([impl](std::stop_token stop) { impl->Body(std::move(stop)); });
}

ExchangeWorker::~ExchangeWorker() {
  Stop();
  Join();
}

void ExchangeWorker::Start(PortJob job, JobMode mode) {
  Impl& w = *impl_;
  w.deps.flags.TransferDone.store(false, std::memory_order_release);
  if (!job || !w.deps.port || !w.deps.owner.TryAcquire(LinkState::Transferring)) {
    w.deps.flags.Finish(TransferResult::Failure);
    return;
  }
  if (mode == JobMode::Background) w.deps.controls.DisableLinkControls();
  bool ended;
  {
    std::lock_guard lock(w.mutex);
    ended = w.ended;
    if (!ended) w.pending = Request{std::move(job), mode};
  }
  if (!ended) {
    w.wake.notify_one();
    return;
  }
  w.deps.owner.Release();
  if (mode == JobMode::Background) w.deps.controls.EnableLinkControls();
  w.deps.flags.Finish(TransferResult::Failure);
}

void ExchangeWorker::Cancel() {
  std::lock_guard lock(impl_->mutex);
  if (impl_->jobStop) impl_->jobStop->request_stop();
}

void ExchangeWorker::Stop() {
  impl_->thread.request_stop();
  Cancel();
}

void ExchangeWorker::Join() {
  if (impl_->thread.joinable() && impl_->thread.get_id() != std::this_thread::get_id()) impl_->thread.join();
}

bool ExchangeWorker::Running() const { return impl_->running.load(std::memory_order_acquire); }

void ExchangeWorker::Impl::Body(std::stop_token stop) {
  for (;;) {
    Request request;
    {
      std::unique_lock lock(mutex);
      wake.wait(lock, stop, [this] { return pending.has_value(); });
      if (!pending) {
        ended = true;
        break;
      }
      request = std::move(*pending);
      pending.reset();
    }
    const bool ok = RunJob(request, stop);
    deps.owner.Release();
    if (request.mode == JobMode::Background && !stop.stop_requested())
      deps.ui.runAndWait([this] { deps.controls.EnableLinkControls(); });
    deps.flags.Finish(ok ? TransferResult::Success : TransferResult::Failure);
  }
  running.store(false, std::memory_order_release);
}

bool ExchangeWorker::Impl::RunJob(const Request& request, const std::stop_token& stop) {
  // The job's port waits watch a token of its own, stopped by Cancel() and by
  // the worker's stop (program exit).
  std::stop_source source;
  {
    std::lock_guard lock(mutex);
    jobStop = source;
  }
  std::stop_callback exit(stop, [&source] { source.request_stop(); });
  SetCurrentStopToken(source.get_token());
  bool ok = false;
  try {
    ok = request.job(*deps.port) && !source.stop_requested();
  } catch (...) {  // a job's failure is a failed request, never the end of the worker
    ok = false;
  }
  SetCurrentStopToken(stop);
  {
    std::lock_guard lock(mutex);
    jobStop.reset();
  }
  return ok;
}
