#pragma once
// The two journal requests, each a job for the exchange worker:
//   TFindHeadCorBThread  loads the header at an index, or searches the
//                        headers for a document number;
//   TReadMCardThread     reads a document's text.
// A job reads blocks of memory 'M' and keeps its result in state it shares
// with the page; the page reads the result once the wait box has returned.
// Between blocks a job stops when the user cancels (or the program exits)
// and ends as failed, leaving the last result as it was.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "reports/journal_header.h"
#include "reports/journal_text.h"
#include "transfer/exchange_worker.h"

class BlockDevice;
class TShowMessageThread;

inline constexpr const char* kHeaderFoundText = "Niečo sa našlo";
inline constexpr const char* kHeaderNotFoundText = "Hlavička nenájdená";

// "Načítám ... 5 hlavička..."
std::string HeaderLoadProgressText(int64_t index);
// "Hladám hlavičku v 7  packet"
std::string HeaderSearchProgressText(int64_t record);

// Where a job's status texts go and how it learns that it should stop.
struct JournalFeedback {
  std::function<void(const std::string&)> progress, info, error;
  std::function<bool()> stopRequested;  // the worker thread's stop request when empty

  // The status bar through the message thread (null: texts go nowhere).
  static JournalFeedback Through(TShowMessageThread* messages);
};

class TFindHeadCorBThread {
 public:
  // index >= 0: load the header at index; index -1: search for number.
  TFindHeadCorBThread(int64_t index, int64_t number, JournalFeedback feedback);

  // Runs the request on the calling thread (the worker's).
  bool Run(BlockDevice& device);
  // The request as a job over the port; shares its result with this object.
  PortJob job();
  // The header loaded or found; nullopt while none was (failure, cancel).
  std::optional<JournalHeader> result() const;

 private:
  struct State;
  std::shared_ptr<State> state_;
};

class TReadMCardThread {
 public:
  // The blocks of a checked range (journal::TextBlocksOf); recode: convert
  // code page 852 to 1250.
  TReadMCardThread(journal::TextBlocks range, bool recode, JournalFeedback feedback);

  bool Run(BlockDevice& device);
  PortJob job();
  // The display text (lines ended by CR LF, code page 1250), once read.
  std::optional<std::string> result() const;

 private:
  struct State;
  std::shared_ptr<State> state_;
};
