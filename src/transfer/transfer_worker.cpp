#include "transfer/transfer_worker.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "link/block_device.h"
#include "link/link_controls.h"
#include "link/link_owner.h"
#include "link/thread_stop.h"
#include "link/ui_thread.h"
#include "model/memory_image.h"
#include "transfer/block_range.h"
#include "transfer/dialogs.h"
#include "transfer/range_file_load.h"
#include "transfer/show_message_thread.h"
#include "transfer/transfer_flags.h"
#include "transfer/transfer_texts.h"
#include "transfer/worker_mailbox.h"

namespace {

struct Request {
  size_t first = 0;
  size_t last = 0;
  // Write workers: the blocks to send, copied on the user-interface thread
  // when the write is requested, so a page that goes on editing the image
  // during a background write never races with the worker.
  std::vector<uint8_t> snapshot;
};

constexpr TransferResult kSuccess = TransferResult::Success;
constexpr TransferResult kFailure = TransferResult::Failure;

bool SafeBlockRead(BlockDevice& device, uint32_t address, uint8_t* to, MemorySelector selector) {
  try {
    return device.BlockRead(address, to, selector);
  } catch (...) {  // a driver failure is a failed block, never the end of the worker
    return false;
  }
}

bool SafeBlockWrite(BlockDevice& device, uint32_t address, const uint8_t* from, MemorySelector selector) {
  try {
    return device.BlockWrite(address, from, selector);
  } catch (...) {
    return false;
  }
}

}  // namespace

struct TransferWorker::Impl {
  Impl(TransferDirection d, MemorySelector s, TransferWorkerDeps x)
      : direction(d), selector(s), deps(x) {}

  bool writing() const { return direction == TransferDirection::Write; }
  void Body(std::stop_token stop);
  TransferResult Transfer(const Request& request, const std::stop_token& stop);
  TransferResult MoveBlocks(const Request& request, const std::stop_token& stop);
  TransferResult LoadFromFile(const Request& request, const std::stop_token& stop);

  const TransferDirection direction;
  const MemorySelector selector;
  TransferWorkerDeps deps;

  WorkerMailbox<Request> mailbox;  // RangeFirst / RangeLast
  WorkerThread thread;             // started last, once every member above exists
};

TransferWorker::TransferWorker(TransferDirection direction, MemorySelector selector, TransferWorkerDeps deps)
    : impl_(std::make_unique<Impl>(direction, selector, deps)) {
  impl_->thread.Start([impl = impl_.get()](std::stop_token stop) { impl->Body(std::move(stop)); });
}

TransferWorker::~TransferWorker() {
  Stop();
  Join();
}

void TransferWorker::StartTransfer(size_t first, size_t last) {
  Impl& w = *impl_;
  w.deps.flags.TransferDone.store(false, std::memory_order_release);
  // Taken here on the user-interface thread, so a page shown right after a
  // background write is handed over already sees the link as busy.
  if (!w.deps.owner.TryAcquire(LinkState::Transferring)) {
    w.deps.flags.Finish(kFailure);
    return;
  }
  // Disabled before the worker can see the range, so its EnableLinkControls
  // always comes after this call.
  if (w.writing()) w.deps.controls.DisableLinkControls();
  Request request{first, last, {}};
  if (w.writing()) {
    if (auto span = BlocksOfRange(first, last, w.deps.image.size()))
      request.snapshot.assign(w.deps.image.data() + span->firstAddress, w.deps.image.data() + span->endOffset());
  }
  if (w.mailbox.Post(std::move(request))) return;
  // The worker has already stopped (program exit): end the request as failed
  // at once so that no wait box waits for it.
  w.deps.owner.Release();
  if (w.writing()) w.deps.controls.EnableLinkControls();
  w.deps.flags.Finish(kFailure);
}

void TransferWorker::Stop() { impl_->thread.RequestStop(); }

void TransferWorker::Join() { impl_->thread.Join(); }

bool TransferWorker::Running() const { return impl_->thread.Running(); }

void TransferWorker::Impl::Body(std::stop_token stop) {
  // Port waits and BusyDelay on this thread end as soon as a stop is requested.
  SetCurrentStopToken(stop);
  while (std::optional<Request> next = mailbox.Take(stop)) {
    const Request& request = *next;
    // Thread priorities: std threads have no portable priority, and the
    // worker spends its time waiting on the port anyway; nothing to raise.
    const TransferResult outcome = Transfer(request, stop);
    // Given back before TransferDone: the page may start its next exchange
    // as soon as the wait box returns.
    deps.owner.Release();
    // At exit the user-interface thread may be waiting for this worker;
    // a blocking hand-over then would never return, and nothing needs
    // enabling in a closing window.
    if (writing() && !stop.stop_requested())
      deps.ui.runAndWait([this] { deps.controls.EnableLinkControls(); });
    // Last of all: the wait box may return as soon as it sees this.
    deps.flags.Finish(outcome);
  }
}

TransferResult TransferWorker::Impl::Transfer(const Request& request, const std::stop_token& stop) {
  if (!writing() && deps.flags.ReadFromFile.load(std::memory_order_acquire)) return LoadFromFile(request, stop);
  return MoveBlocks(request, stop);
}

TransferResult TransferWorker::Impl::MoveBlocks(const Request& request, const std::stop_token& stop) {
  const auto span = BlocksOfRange(request.first, request.last, deps.image.size());
  if (!span || (writing() && request.snapshot.size() != span->count * kBlockSize)) {
    deps.messages.ShowError(TransferFailureText(direction));
    return kFailure;
  }
  uint8_t block[kBlockSize];
  // A fiscal record's marker is its first byte, so its first block goes last: a write that
  // fails on the way leaves the old marker (free) over the partly written data, never a valid one.
  const bool markerLast = writing() && selector == MemorySelector::P && span->count > 1;
  for (size_t step = 0; step < span->count; ++step) {
    if (stop.stop_requested()) return kFailure;
    deps.messages.ShowProgress(TransferProgressText(direction, step, span->count));
    const size_t i = markerLast ? (step + 1) % span->count : step;
    const uint32_t address = span->address(i);
    bool ok;
    if (writing()) {
      ok = SafeBlockWrite(deps.device, address, request.snapshot.data() + kBlockSize * i, selector);
    } else {
      // Through a local block so that a failed read leaves the image as it was.
      ok = SafeBlockRead(deps.device, address, block, selector);
      if (ok) std::copy(block, block + kBlockSize, deps.image.data() + address);
    }
    if (!ok) {
      if (!stop.stop_requested()) deps.messages.ShowError(TransferFailureText(direction));
      return kFailure;
    }
  }
  deps.messages.ShowInfo(TransferSuccessText(direction));
  return kSuccess;
}

TransferResult TransferWorker::Impl::LoadFromFile(const Request& request, const std::stop_token& stop) {
  std::optional<std::string> path;
  if (!stop.stop_requested()) {
    deps.ui.runAndWait([&] { path = deps.dialogs.openFile(BinaryFileOpenRequest()); });
  }
  const bool loaded = path && LoadRangeFromFile(*path, deps.image, request.first, request.last);
  // Cleared whatever happened, so the next read goes to the module again.
  deps.flags.ReadFromFile.store(false, std::memory_order_release);
  if (!loaded) {
    deps.messages.ShowError(TransferFailureText(TransferDirection::Read));
    return kFailure;
  }
  deps.messages.ShowInfo(TransferSuccessText(TransferDirection::Read));
  return kSuccess;
}
