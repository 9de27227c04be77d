#pragma once
// The four long-lived workers that move ranges of the two images in 512-byte
// blocks (module -> image, image -> module, or file -> image).
#include <atomic>
#include <cstddef>
#include <memory>

#include "link/memory_selector.h"
#include "transfer/transfer_direction.h"

class BlockDevice;
class Dialogs;
class LinkControls;
class MemoryImage;
class StatusMessages;
class UiThread;
class LinkOwner;
struct TransferFlags;

// What a worker needs of the data module.
struct TransferWorkerDeps {
  BlockDevice& device;
  MemoryImage& image;
  TransferFlags& flags;
  LinkOwner& owner;
  StatusMessages& messages;
  UiThread& ui;
  LinkControls& controls;
  Dialogs& dialogs;
};

class TransferWorker {
 public:
  TransferWorker(TransferDirection direction, MemorySelector selector, TransferWorkerDeps deps);
  virtual ~TransferWorker();  // asks to stop and joins

  // User-interface thread: TransferDone := false, take the link (a busy link
  // ends the request at once as failed), set the range, the write workers
  // disable the link controls, then wake the worker. Returns at once.
  void StartTransfer(size_t first, size_t last);

  void Stop();  // cooperative: an idle worker ends at once, a busy one at its next port wait
  void Join();
  bool Running() const;  // the worker's running flag

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

class TReadPacketsThread : public TransferWorker {
 public:
  explicit TReadPacketsThread(TransferWorkerDeps deps)
      : TransferWorker(TransferDirection::Read, MemorySelector::E, deps) {}
};
class TWritePacketsThread : public TransferWorker {
 public:
  explicit TWritePacketsThread(TransferWorkerDeps deps)
      : TransferWorker(TransferDirection::Write, MemorySelector::E, deps) {}
};
class TReadPromThread : public TransferWorker {
 public:
  explicit TReadPromThread(TransferWorkerDeps deps)
      : TransferWorker(TransferDirection::Read, MemorySelector::P, deps) {}
};
class TWritePromThread : public TransferWorker {
 public:
  explicit TWritePromThread(TransferWorkerDeps deps)
      : TransferWorker(TransferDirection::Write, MemorySelector::P, deps) {}
};
