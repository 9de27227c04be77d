#pragma once
// The journal header request, a job for the exchange worker: loads the header
// at an index, or searches the headers for a document number. It reads blocks
// of memory 'M' and keeps its result in state it shares with the page, which
// reads it once the wait box has returned. Between blocks it stops when the
// user cancels (or the program exits) and ends as failed, leaving the last
// result as it was.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "reports/journal_feedback.h"
#include "reports/journal_header.h"
#include "transfer/exchange_worker.h"

class BlockDevice;

inline constexpr const char* kHeaderFoundText = "Niečo sa našlo";
inline constexpr const char* kHeaderNotFoundText = "Hlavička nenájdená";

// "Načítám ... 5 hlavička..."
std::string HeaderLoadProgressText(int64_t index);
// "Hladám hlavičku v 7  packet"
std::string HeaderSearchProgressText(int64_t record);

class JournalHeaderJob {
 public:
  // index >= 0: load the header at index; index -1: search for number.
  JournalHeaderJob(int64_t index, int64_t number, JournalFeedback feedback);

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
