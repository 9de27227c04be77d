#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "module_clock.h"
#include "sim_memory.h"

// One document of the electronic journal, as its 256-byte header record holds it.
struct JournalDoc {
  enum Kind : char { Receipt = 'R', Deposit = 'V', Withdrawal = 'W', DailyClosing = 'Z' };

  size_t index = 0;      // header record number
  bool last = false;     // byte 0 == 1: no header follows
  uint32_t number = 0;   // document number, counted across the journal
  CivilTime time{};      // date (BCD, bytes 5..8) and hour:minute (bytes 9..10)
  uint32_t textStart = 0, textEnd = 0;  // [start, end) of its text in the journal
  uint16_t firstDoc = 0;  // first document number of its closing period
  uint16_t receipts = 0;  // receipts of the period so far, this one included
  char kind = 0;          // 0 in the terminator of an empty journal
  uint16_t closing = 0;   // number of the daily closing its period ends with
  int32_t totalCents = 0;
};

// The journal memory 'M': header k at k * 256, documents' texts after the header area.
class Journal {
 public:
  static constexpr size_t kRecord = 256;

  explicit Journal(SimMemory& memory) : m_(memory) {}

  size_t headerCapacity() const;
  uint32_t textAreaStart() const { return static_cast<uint32_t>(headerCapacity() * kRecord); }

  // Documents in header order, up to the header marked last.
  std::vector<JournalDoc> documents() const;
  std::string text(const JournalDoc& doc) const;
  // The next document of a kind: index, number and period counters filled in, nothing stored.
  // False when the header area is full.
  bool prepare(char kind, const CivilTime& when, int32_t totalCents, JournalDoc& doc) const;
  // Stores a prepared document with its text; false when the text area is full.
  bool commit(JournalDoc& doc, const std::string& text);
  void clear();

  static JournalDoc decode(const uint8_t* record, size_t index);
  static void encode(const JournalDoc& doc, uint8_t* record);

 private:
  SimMemory& m_;
};
