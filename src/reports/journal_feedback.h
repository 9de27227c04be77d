#pragma once
// Where a journal job's status texts go and how it learns that it should stop.
#include <functional>
#include <string>

class TShowMessageThread;

struct JournalFeedback {
  std::function<void(const std::string&)> progress, info, error;
  std::function<bool()> stopRequested;  // the worker thread's stop request when empty

  // The status bar through the message thread (null: texts go nowhere).
  static JournalFeedback Through(TShowMessageThread* messages);
};

namespace journal {

// A job's view of its feedback: absent outlets say nothing, and a job ended
// by a stop reports no error (the read failed because it was asked to).
struct FeedbackOut {
  const JournalFeedback& f;
  void progress(const std::string& t) const {
    if (f.progress) f.progress(t);
  }
  void info(const std::string& t) const {
    if (f.info) f.info(t);
  }
  void error(const std::string& t) const {
    if (f.error && !stopped()) f.error(t);
  }
  bool stopped() const;
};

// "Chyba stahovania!"
const std::string& ReadFailureText();

}  // namespace journal
