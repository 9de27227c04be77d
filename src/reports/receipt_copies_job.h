#pragma once
// Writes a composed receipt to the module once per copy. Runs on the
// exchange worker, never on the user-interface thread; plain C++.
#include <atomic>
#include <functional>
#include <string>

#include "transfer/exchange_jobs.h"

namespace receipt {

enum class CopiesOutcome {
  Printed,      // every copy written whole
  Cancelled,    // "Zrušiť": the copy being written was finished, no further one started
  Stopped,      // the tool is closing or the user insisted: the port waits ended at once
  WriteFailed,  // a port error, or a copy not written whole: no further copy
};

// "Print k from n bills..."
std::string CopyProgressText(int k, int n);

// "Tlač zrušená (odoslané kópie: 2 / 100)"
std::string CopiesCancelledText(int written, int n);

// Before copy k (1-based) calls progress(k, copies), then writes the whole
// command. Nothing is read back. Checks for a stop request, and for
// *stopAfterCopy, between copies; *written (when given) counts the copies
// written whole.
CopiesOutcome SendReceiptCopies(const Exchanger& run, const std::string& command, int copies,
                                const std::function<void(int, int)>& progress,
                                const std::atomic<bool>* stopAfterCopy = nullptr, int* written = nullptr);

}  // namespace receipt
