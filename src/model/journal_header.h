#pragma once
// The electronic journal's header records as the journal page reads them:
// record k is the 256 bytes at k * 256, so the 512-byte block j holds the
// records 2j and 2j + 1.
#include <cstdint>
#include <optional>
#include <span>

#include "model/prom_layout.h"

namespace journal {

constexpr uint32_t kRecordSize = 256;
constexpr uint32_t kBlockSize = 512;
// A search examines the header area below this address: 50 000 records.
constexpr uint32_t kSearchAreaEnd = 12'800'000;
constexpr int64_t kSearchRecordLimit = kSearchAreaEnd / kRecordSize;

// Address of the block that holds record k; nullopt when it lies beyond the
// 32-bit journal address space (or k is negative).
std::optional<uint32_t> BlockAddressOfRecord(int64_t k);
// Offset of record k inside its block: 0 for even k, 256 for odd k.
constexpr uint32_t RecordOffsetInBlock(int64_t k) { return (k % 2 == 0) ? 0 : kRecordSize; }

}  // namespace journal

// The decoded header kept after the last successful load or search. All zero
// at start; a null date is the date type's day zero (30 December 1899).
struct JournalHeader {
  bool lastRecord = false;  // byte 0 == 1: no further header is examined
  int64_t number = 0;       // document number
  prom::CalendarDate date;  // null when the bytes form no valid date
  int64_t textStart = 0;    // journal address of the text's first byte
  int64_t textEnd = 0;      // one past its last byte
  int64_t firstDocument = 0;  // "Prvý doklad"
  int64_t lastAccount = 0;    // "Poslední účet:"
  int64_t recordIndex = 0;    // k, set by a search that finds the record

  bool operator==(const JournalHeader&) const = default;
};

// Decodes one 256-byte header record; recordIndex stays 0 (the caller sets
// it). Fewer bytes than a record decode as far as they go: missing fields
// are zero.
JournalHeader DecodeJournalHeader(std::span<const uint8_t> record);
