#pragma once
// The messages the status label has shown since the tool started, with their
// times: what a technician looks up when a green text blinked past unseen.
// Only what the label showed is recorded, nothing else a thread posted.
#include <cstddef>
#include <mutex>
#include <string>
#include <vector>

#include "model/clock.h"

enum class MessageColor { Error, Progress, Info };  // red, navy, green

struct MessageRecord {
  LocalDateTime at;
  MessageColor kind = MessageColor::Info;
  std::string text;
};

class MessageHistory {
 public:
  // The oldest records go once this many are kept: a long session stays small.
  static constexpr size_t kMaxRecords = 2000;

  void Add(MessageRecord record);
  std::vector<MessageRecord> Records() const;

 private:
  mutable std::mutex mutex_;
  std::vector<MessageRecord> records_;
};

// "13. 12. 2026 09:05:12"
std::string HistoryTimeText(const LocalDateTime& at);
// "Chyba" for an error, "Informácia" for the rest.
std::string HistoryKindText(MessageColor kind);
// The history as a text file: one line per message, time, kind and text
// separated by tabs, LF line ends (UTF-8, as shown).
std::string HistoryFileText(const std::vector<MessageRecord>& records);
