#pragma once
// The terminal's two directions. Received bytes come on the port's
// monitoring thread and are posted to the view; typed bytes are queued and
// written by a job on the exchange worker, never on the user-interface thread.
#include <QByteArray>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "link/trf_port.h"
#include "transfer/exchange_worker.h"

class FlashTerminal;

class TerminalFeed : public RxObserver {
 public:
  // The view must outlive the feed's attachment to the port.
  explicit TerminalFeed(FlashTerminal* view) : view_(view) {}
  void BytesReceived(const uint8_t* data, size_t n) override;

 private:
  FlashTerminal* view_;
};

// Typed bytes wait here while a writing job runs; the job takes them all
// before it ends, so no keystroke is lost or sent out of order.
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
