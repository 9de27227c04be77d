/*
 * Builds a job's status outlets on the message thread and decides whether a job should stop,
 * asking the feedback's own stop test first and the worker thread's otherwise; it also holds the
 * shared read-failure text.
 */
#include "reports/journal_feedback.h"

#include "link/thread_stop.h"
#include "transfer/show_message_thread.h"
#include "transfer/transfer_texts.h"

JournalFeedback JournalFeedback::Through(TShowMessageThread* messages) {
  JournalFeedback f;
  // With no message thread all three outlets stay empty, so FeedbackOut drops every text.
  if (!messages) return f;
  f.progress = [messages](const std::string& t) { messages->ShowProgress(t); };
  f.info = [messages](const std::string& t) { messages->ShowInfo(t); };
  f.error = [messages](const std::string& t) { messages->ShowError(t); };
  return f;
}

namespace journal {

bool FeedbackOut::stopped() const {
  return f.stopRequested ? f.stopRequested() : CurrentThreadStopRequested();
}

const std::string& ReadFailureText() {
  static const std::string text = TransferFailureText(TransferDirection::Read);
  return text;
}

}  // namespace journal
