#include "reports/receipt_copies_job.h"

#include "link/thread_stop.h"

namespace receipt {

std::string CopyProgressText(int k, int n) {
  return "Print " + std::to_string(k) + " from " + std::to_string(n) + " bills...";
}

std::string CopiesCancelledText(int written, int n) {
  return "Tlač zrušená (odoslané kópie: " + std::to_string(written) + " / " + std::to_string(n) + ")";
}

CopiesOutcome SendReceiptCopies(const Exchanger& run, const std::string& command, int copies,
                                const std::function<void(int, int)>& progress,
                                const std::atomic<bool>* stopAfterCopy, int* written) {
  if (written) *written = 0;
  for (int k = 1; k <= copies; ++k) {
    if (CurrentThreadStopRequested()) return CopiesOutcome::Stopped;
    if (stopAfterCopy && stopAfterCopy->load(std::memory_order_acquire)) return CopiesOutcome::Cancelled;
    if (progress) progress(k, copies);
    const ExchangeAnswer sent = run(SendOnly(command));
    // A copy cut short by the stop request is the closing tool's, not a fault.
    if (CurrentThreadStopRequested()) return CopiesOutcome::Stopped;
    // A copy the module did not get whole would print garbage or nothing:
    // never report it as printed.
    if (!sent.ok()) return CopiesOutcome::WriteFailed;
    if (written) *written = k;
  }
  return CopiesOutcome::Printed;
}

}  // namespace receipt
