#pragma once
// The journal text request, a job for the exchange worker: reads a document's
// text from memory 'M' and keeps it in state it shares with the page. Between
// blocks it stops when the user cancels (or the program exits) and ends as
// failed.
#include <memory>
#include <optional>
#include <string>

#include "reports/journal_feedback.h"
#include "reports/journal_text.h"
#include "transfer/exchange_worker.h"

class BlockDevice;

class JournalTextJob {
 public:
  // The blocks of a checked range (journal::TextBlocksOf); recode: convert
  // code page 852 to 1250.
  JournalTextJob(journal::TextBlocks range, bool recode, JournalFeedback feedback);

  bool Run(BlockDevice& device);
  PortJob job();
  // The display text (lines ended by CR LF, code page 1250), once read.
  std::optional<std::string> result() const;

 private:
  struct State;
  std::shared_ptr<State> state_;
};
