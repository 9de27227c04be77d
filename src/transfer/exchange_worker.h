#pragma once
// The worker that runs command exchanges and other port jobs (closings,
// receipts, the journal, firmware programming) off the user-interface thread.
// Like the block workers it takes the link for the job, sets TransferOutcome
// and TransferDone when it ends, and so closes the wait box.
//
// Jobs are built below the pages (transfer/exchange_jobs.h, line_jobs.h,
// flash_jobs.h), so no page ever holds the port. A page hands a job and waits:
//   auto answers = std::make_shared<std::vector<ExchangeAnswer>>();
//   worker.Start(ExchangeListJob({x}, answers, true));
//   if (waitBox.ShowModal() == TransferResult::Success) ... decode answers ...
// What the job writes into shared state is visible to the page once the wait
// box returns (TransferDone is stored with release, read with acquire).
#include <functional>
#include <memory>

class LinkControls;
class LinkOwner;
class TRFPort;
class UiThread;
struct TransferFlags;

// Runs on the worker; true when the job succeeded. Every port wait in it ends
// early on a cancel or a program exit (CurrentThreadStopRequested()).
using PortJob = std::function<bool(TRFPort& port)>;

enum class JobMode {
  Modal,       // the page waits in the wait box
  Background,  // the page goes on; the link controls are off until the job ends
};

struct ExchangeWorkerDeps {
  TRFPort* port;  // null: every job fails at once (no serial line, e.g. widget tests)
  LinkOwner& owner;
  TransferFlags& flags;
  UiThread& ui;
  LinkControls& controls;
};

class ExchangeWorker {
 public:
  explicit ExchangeWorker(ExchangeWorkerDeps deps);
  ~ExchangeWorker();  // asks to stop and joins
  ExchangeWorker(const ExchangeWorker&) = delete;
  ExchangeWorker& operator=(const ExchangeWorker&) = delete;

  // User-interface thread: TransferDone := false, take the link, hand the job
  // over and return at once. A busy link, no port or a stopped worker end the
  // request at once as failed (the job does not run).
  void Start(PortJob job, JobMode mode = JobMode::Modal);
  // Any thread: the running job's port waits end now; it ends as failed.
  void Cancel();

  void Stop();  // cooperative: the running job is cancelled, the worker ends
  void Join();
  bool Running() const;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};
