/*
 * Owns the module's four memories and the fiscal-memory bookkeeping. VAT rates and VAT-change
 * entries sit in two slot arrays. Each slot starts with a marker: the configured free-cell value,
 * kMarkerValid, or the superseded marker (freeCell ^ 0xFF). currentVat reads the first valid rate
 * record, and changeVat supersedes older records before appending a new record and a change entry.
 * issueDocument joins Journal::prepare, a caller's renderer and Journal::commit.
 */
#include "module_core.h"

#include <algorithm>

#include "journal_fill.h"
#include "module_layout.h"

// The journal gets the larger of the requested size and what journalDocs needs, rounded up to 512,
// and at least 1024. journalSizeFor(0) is already 65536, so the journal is never smaller than 64
// KiB.
ModuleCore::ModuleCore(const SimOptions& options, SimFaults& f)
    : eeprom('E', eeprom::kSize, 0x00),
      prom('P', prom::kSize, options.freeCell),
      journalMemory('M',
                    std::max<size_t>((std::max(options.journalSize, journalSizeFor(options.journalDocs)) + kBlock - 1) / kBlock * kBlock,
                                     2 * kBlock),
                    0x00),
      flash('F', flash::kSize, 0xFF),
      faults(f),
      bootLoader(options.bootLoader),
      bootBanner(options.bootBanner),
      masterResetPassword(options.masterResetPassword),
      freeCell(options.freeCell) {
  // Writes the terminator record so documents() sees an empty journal.
  journal().clear();
}

SimMemory* ModuleCore::memory(char selector) {
  switch (selector) {
    case 'E': return &eeprom;
    case 'P': return &prom;
    case 'M': return &journalMemory;
    case 'F': return &flash;
    default: return nullptr;
  }
}

std::optional<VatRates> ModuleCore::currentVat() const {
  // Superseded records are skipped. The scan stops at the first free slot, because records are
  // appended in order.
  for (size_t k = 0; k < prom::kSlots; ++k) {
    size_t a = prom::kVatRates + k * prom::kVatRecord;
    uint8_t marker = prom.at(a);
    if (marker == prom::kMarkerValid) {
      VatRates r{};
      for (size_t i = 0; i < r.size(); ++i) r[i] = prom.at(a + 1 + i);
      return r;
    }
    if (marker == freeCell) break;
  }
  return std::nullopt;
}

bool ModuleCore::changeVat(const VatRates& rates, const CivilTime& when) {
  std::optional<size_t> freeRecord, freeEntry;
  // Both arrays need a free slot before anything is written.
  for (size_t k = 0; k < prom::kSlots && !freeRecord; ++k) {
    if (prom.at(prom::kVatRates + k * prom::kVatRecord) == freeCell) freeRecord = k;
  }
  for (size_t k = 0; k < prom::kSlots && !freeEntry; ++k) {
    if (prom.at(prom::kVatLog + k * prom::kVatLogEntry) == freeCell) freeEntry = k;
  }
  if (!freeRecord || !freeEntry) return false;

  std::optional<VatRates> previous = currentVat();
  // Only records before the free one can be valid, and each becomes superseded, so currentVat will
  // find the new record.
  for (size_t k = 0; k < *freeRecord; ++k) {
    size_t a = prom::kVatRates + k * prom::kVatRecord;
    if (prom.at(a) == prom::kMarkerValid) prom.set(a, supersededMarker());
  }
  size_t rec = prom::kVatRates + *freeRecord * prom::kVatRecord;
  for (size_t i = 0; i < rates.size(); ++i) prom.set(rec + 1 + i, rates[i]);
  // The marker is written after the rates, so the record reads as valid only once complete.
  prom.set(rec, prom::kMarkerValid);

  size_t e = prom::kVatLog + *freeEntry * prom::kVatLogEntry;
  uint8_t date[4], time[2];
  putBcdDate(when, date);
  putBcdTime(when, time);
  prom.write(e + prom::kEntryDate, date, 4);
  prom.write(e + prom::kEntryTime, time, 2);
  for (size_t i = 0; i < rates.size(); ++i) {
    prom.set(e + prom::kEntryRates + i, rates[i]);
    // On the first change there are no previous rates, and those cells are not written.
    if (previous) prom.set(e + prom::kEntryPrevious + i, (*previous)[i]);
  }
  prom.set(e, prom::kMarkerValid);
  return true;
}

bool ModuleCore::activated() const {
  return prom.at(prom::kActivation) == prom::kMarkerValid && prom.at(prom::kActivation + 1) == 0x41;
}

std::string ModuleCore::issueDocument(char kind, const CivilTime& when, int32_t totalCents,
                                      const std::function<std::string(const JournalDoc&)>& render,
                                      bool* journaled) {
  Journal j = journal();
  JournalDoc doc;
  // On a full header area, doc keeps its default values, yet render is still called. The text is
  // printed but not journaled.
  bool room = j.prepare(kind, when, totalCents, doc);
  std::string text = render(doc);
  bool stored = room && j.commit(doc, text);
  if (journaled) *journaled = stored;
  return text;
}
