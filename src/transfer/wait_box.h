#pragma once
#include <functional>

#include "transfer/transfer_flags.h"

// The modal "Čakajte prosím" box: ShowModal() holds the user-interface thread
// (events still running) until the transfer or exchange started just before
// ends, and returns its outcome. Show() shows it without waiting (exit).
class WaitBox {
 public:
  virtual ~WaitBox() = default;
  virtual TransferResult ShowModal() = 0;
  // The same, and Escape on the box calls cancel (the worker then ends the
  // request as failed). The default ignores cancel.
  virtual TransferResult ShowModalCancellable(const std::function<void()>& cancel) {
    (void)cancel;
    return ShowModal();
  }
  virtual void Show() = 0;
};
