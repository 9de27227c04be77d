#pragma once
// Writes a composed receipt to the module once per copy. Runs on the
// exchange worker, never on the user-interface thread; plain C++.
#include <functional>
#include <string>

class TRFPort;

namespace receipt {

enum class CopiesOutcome {
  Printed,      // every copy written whole
  Stopped,      // the tool is closing: no further copy started
  WriteFailed,  // a port error, or a copy not written whole: no further copy
};

// "Print k from n bills..."
std::string CopyProgressText(int k, int n);

// Before copy k (1-based) calls progress(k, copies), then writes the whole
// command. Nothing is read back. Checks for a stop request between copies.
CopiesOutcome SendReceiptCopies(TRFPort& port, const std::string& command, int copies,
                                const std::function<void(int, int)>& progress);

}  // namespace receipt
