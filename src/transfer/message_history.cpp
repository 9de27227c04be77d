/*
 * Keeps a bounded, mutex-guarded list of status messages and renders it as tab-separated text. Add
 * and Records share one lock, so a copy taken by Records is consistent while other threads keep
 * adding.
 */
#include "transfer/message_history.h"

#include <cstdio>

void MessageHistory::Add(MessageRecord record) {
  std::lock_guard lock(mutex_);
  // Once 2000 records are kept, each Add drops the oldest first, so the count stays at 2000.
  if (records_.size() >= kMaxRecords) records_.erase(records_.begin());
  records_.push_back(std::move(record));
}

std::vector<MessageRecord> MessageHistory::Records() const {
  std::lock_guard lock(mutex_);
  // Returns a copy, so the caller can read it without holding the lock.
  return records_;
}

std::string HistoryTimeText(const LocalDateTime& at) {
  char buf[48];
  // Day and month are not zero-padded (a day of 5 prints as "5."), while the year is padded to
  // four digits and the time to two digits per field.
  std::snprintf(buf, sizeof buf, "%d. %d. %04d %02d:%02d:%02d", at.day, at.month, at.year, at.hour, at.minute,
                at.second);
  return buf;
}

std::string HistoryKindText(MessageColor kind) {
  switch (kind) {
    case MessageColor::Error: return "Chyba";
    case MessageColor::Progress: return "Priebeh";
    case MessageColor::Info: return "Informácia";
  }
  // Reached only for a value outside the three listed.
  return "Informácia";
}

std::string HistoryFileText(const std::vector<MessageRecord>& records) {
  std::string out;
  for (const MessageRecord& r : records) {
    out += HistoryTimeText(r.at);
    out += '\t';
    out += HistoryKindText(r.kind);
    out += '\t';
    // A text is one line in the file whatever it holds.
    for (char c : r.text) out += (c == '\n' || c == '\r') ? ' ' : c;
    out += '\n';
  }
  return out;
}
