#pragma once
// The terminal's receiving direction: bytes come on the port's monitoring
// thread and are posted to the view. Typed bytes go the other way through a
// TerminalWriter (transfer/terminal_writer.h).
#include "link/rx_observer.h"

class FlashTerminal;

class TerminalFeed : public RxObserver {
 public:
  // The view must outlive the feed's attachment to the line.
  explicit TerminalFeed(FlashTerminal* view) : view_(view) {}
  void BytesReceived(const uint8_t* data, size_t n) override;

 private:
  FlashTerminal* view_;
};
