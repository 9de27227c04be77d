#pragma once
// The terminal's typed bytes on their way to the line: queued here and
// written by a job on the exchange worker, never on the user-interface thread.
// While a writing job runs, what is typed meanwhile waits here and the job
// takes it all before it ends, so no keystroke is lost or sent out of order.
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "transfer/exchange_worker.h"

class TerminalWriter {
 public:
  // Hands a job to the exchange worker; a job that is not run is dropped.
  using Starter = std::function<void(PortJob job)>;
  explicit TerminalWriter(Starter start);

  void Type(const std::string& bytes);
  // Forgets what has not been written yet (the terminal is detached).
  void Discard();
  bool Busy() const;

 private:
  struct Outbox {
    mutable std::mutex mutex;
    std::string pending;
    bool active = false;  // a job has been handed over and has not ended
  };
  Starter start_;
  std::shared_ptr<Outbox> outbox_ = std::make_shared<Outbox>();
};
