/*
 * Generates synthetic journal content straight into the journal memory, without going through
 * Journal::commit. journalSizeFor picks a memory size whose header quarter, as computed by
 * Journal::headerCapacity, holds the requested documents with spare room. appendJournalDocuments
 * continues numbering after the journal's last document and writes texts and headers in the same
 * layout commit uses. Every 50th number is a daily closing, and dates come from dayOf.
 */
#include "journal_fill.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>

#include "module_core.h"

namespace {
constexpr size_t kPerDay = 50;
constexpr size_t kTextRoom = 160;  // bytes of text a generated document takes at most

// For example, number 51 gives d = 1, which is 3 March 2025. Its hour is 8 + (50 % 50) / 6 = 8 and
// its minute is 50 * 7 % 60 = 50.
CivilTime dayOf(uint32_t number) {
  // Day d (0 = 2 March 2025) counted on a 28-day month so that every date is valid.
  const uint32_t d = (number - 1) / kPerDay;
  CivilTime t{};
  t.year = 2025 + static_cast<int>(d / (12 * 28));
  t.month = 3 + static_cast<int>((d / 28) % 12);
  // The month can reach 14. For example, d = 280 gives 3 + 10 = 13, which becomes January of the
  // following year.
  if (t.month > 12) {
    t.month -= 12;
    t.year += 1;
  }
  t.day = 2 + static_cast<int>(d % 27);
  t.hour = 8 + static_cast<int>(((number - 1) % kPerDay) / 6);
  t.minute = static_cast<int>(((number - 1) * 7) % 60);
  return t;
}
}  // namespace

size_t journalSizeFor(size_t count) {
  // A quarter of the memory holds the headers (see Journal::headerCapacity).
  // Room for a quarter more, so that tests can append to it.
  const size_t room = count + count / 4 + 64;
  const size_t headers = room * Journal::kRecord;
  // The factor of four keeps the header quarter large enough for room headers, and the second term
  // guarantees text room.
  const size_t bytes = std::max(headers * 4, headers + room * kTextRoom);
  return (bytes + 511) / 512 * 512;
}

size_t appendJournalDocuments(ModuleCore& core, size_t count) {
  Journal j = core.journal();
  std::vector<JournalDoc> docs = j.documents();
  JournalDoc prev = docs.empty() ? JournalDoc{} : docs.back();
  size_t index = docs.empty() ? 0 : prev.index + 1;
  uint32_t number = docs.empty() ? 0 : prev.number;
  uint32_t textAt = docs.empty() ? j.textAreaStart() : std::max(prev.textEnd, j.textAreaStart());
  uint16_t firstDoc = 0, receipts = 0, closing = prev.closing;
  std::array<uint8_t, Journal::kRecord> rec{};
  size_t made = 0;
  for (; made < count; ++made, ++index) {
    if (index >= j.headerCapacity()) break;
    JournalDoc d;
    d.index = index;
    d.last = true;
    d.number = ++number;
    d.time = dayOf(d.number);
    // The counters are reset only after the closing is written, so the closing carries its
    // period's firstDoc and receipts.
    const bool closes = d.number % kPerDay == 0;
    d.kind = closes ? JournalDoc::DailyClosing : JournalDoc::Receipt;
    if (!closes) {
      if (firstDoc == 0) firstDoc = static_cast<uint16_t>(d.number);
      ++receipts;
    }
    d.firstDoc = firstDoc;
    d.receipts = receipts;
    d.closing = static_cast<uint16_t>(closing + 1);
    // Totals run from 100 to 5099 cents. Document 1 gets 137 cents.
    d.totalCents = static_cast<int32_t>(100 + (d.number * 37) % 5000);
    char text[kTextRoom];
    const int n = closes ? std::snprintf(text, sizeof text, "DENNA UZAVIERKA c. %u\r\nDoklady %u-%u\r\n", d.closing,
                                         firstDoc, d.number)
                         : std::snprintf(text, sizeof text, "DOKLAD c. %u\r\nTovar %u  %d.%02d EUR\r\nSPOLU %d.%02d EUR\r\n",
                                         d.number, d.number % 97, d.totalCents / 100, d.totalCents % 100,
                                         d.totalCents / 100, d.totalCents % 100);
    // snprintf returns the length it wanted, so a truncated text counts only the bytes actually
    // written, excluding the terminator.
    const size_t len = static_cast<size_t>(std::clamp(n, 0, static_cast<int>(sizeof text) - 1));
    d.textStart = textAt;
    d.textEnd = static_cast<uint32_t>(textAt + len);
    // The text goes in before the header. When it does not fit, the loop stops and made counts
    // only finished documents.
    if (!core.journalMemory.write(textAt, reinterpret_cast<const uint8_t*>(text), len)) break;
    textAt = d.textEnd;
    // As in Journal::commit, this clears the previous header's last flag so the walk continues to
    // this one.
    if (index > 0) core.journalMemory.set((index - 1) * Journal::kRecord, 0);
    Journal::encode(d, rec.data());
    core.journalMemory.write(index * Journal::kRecord, rec.data(), rec.size());
    if (closes) {
      ++closing;
      firstDoc = 0;
      receipts = 0;
    }
  }
  return made;
}
