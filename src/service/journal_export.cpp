/*
 * Turns journal rows into export files. ExportJournalTexts reads each document's text blocks from
 * the device, joins them, recodes them for display and then converts them to UTF-8 with LF line
 * ends. The whole file is built in memory and written only at the end. RowsInDateRange chooses
 * which rows to pass in, and SaveJournalCsv writes the list itself.
 */
#include "service/journal_export.h"

#include <array>
#include <tuple>

#include "link/block_device.h"
#include "link/private_file.h"
#include "link/thread_stop.h"
#include "model/cp1250_text.h"
#include "model/journal_text.h"
#include "model/text_packing.h"
#include "service/journal_list_output.h"

std::string JournalExportHeading(const JournalHeader& row) {
  return "Doklad č. " + std::to_string(row.number) + ", " + JournalDateIso(row.date) + ", hlavička č. " +
         std::to_string(row.recordIndex);
}

// "a\r\nb" becomes "a\nb"; a '\r' that is not followed by '\n' stays.
std::string JournalExportText(const std::string& displayText) {
  std::string text = Cp1250ToUtf8(displayText);
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    out += text[i];
  }
  return out;
}

namespace {

// Tuples compare year, then month, then day, so dates order correctly.
auto Key(const prom::CalendarDate& d) { return std::tie(d.year, d.month, d.day); }

}  // namespace

std::vector<JournalHeader> RowsInDateRange(const std::vector<JournalHeader>& rows,
                                           const std::optional<prom::CalendarDate>& from,
                                           const std::optional<prom::CalendarDate>& to) {
  std::vector<JournalHeader> out;
  for (const JournalHeader& r : rows) {
    // Rows without a date stay only when both ends are open.
    if ((from || to) && r.date.isNull()) continue;
    if (from && Key(r.date) < Key(*from)) continue;
    if (to && Key(r.date) > Key(*to)) continue;
    out.push_back(r);
  }
  return out;
}

JournalExportEnd ExportJournalTexts(BlockDevice& device, const std::vector<JournalHeader>& rows, bool recode,
                                    const std::string& path, const JournalExportFeedback& feedback) {
  // The callback, when one is set, replaces the worker thread's own stop request.
  const auto stopped = [&] { return feedback.stopRequested ? feedback.stopRequested() : CurrentThreadStopRequested(); };
  std::string file;
  std::array<uint8_t, journal::kBlockSize> block{};
  // Two documents in a row that share a boundary block find it already held, so it is not read
  // again.
  std::optional<uint32_t> held;  // the address of the block in `block`
  for (size_t i = 0; i < rows.size(); ++i) {
    if (feedback.progress) feedback.progress(i, rows.size());
    const JournalHeader& row = rows[i];
    file += JournalExportHeading(row) + "\n";
    const auto range = journal::TextBlocksOf(row.textStart, row.textEnd);
    if (!range) {
      // The page refuses such a range too; the file says so instead of stopping.
      file += "(text dokladu sa nedá prečítať: rozsah " + std::to_string(row.textStart) + " - " +
              std::to_string(row.textEnd) + ")\n\n";
      continue;
    }
    std::string collected;
    for (uint32_t j = 0; j < range->count; ++j) {
      const uint32_t address = range->blockAddress(j);
      // An empty held never equals an address, so the first block is always read.
      if (held != address) {
        // A stop is only checked before a device read, so a block is never read after a stop was
        // asked for.
        if (stopped()) return JournalExportEnd::Stopped;
        if (!device.BlockRead(address, block.data(), MemorySelector::M))
          return stopped() ? JournalExportEnd::Stopped : JournalExportEnd::ReadFailed;
        held = address;
      }
      collected += BytesToText(journal::TextBytesInBlock(*range, address, block));
    }
    // The text's own ending and this "\n" leave a blank line before the next heading.
    file += JournalExportText(journal::TextFromDeviceCodePage(journal::TextLines(collected), recode)) + "\n";
  }
  // A stop asked for during the last document still prevents the file from being written.
  if (stopped()) return JournalExportEnd::Stopped;
  if (!WritePrivateFileAtomically(path, std::vector<uint8_t>(file.begin(), file.end())))
    return JournalExportEnd::WriteFailed;
  return JournalExportEnd::Written;
}

bool SaveJournalCsv(const std::vector<JournalHeader>& rows, const std::string& path) {
  const std::string csv = JournalRowsCsv(rows);
  return WritePrivateFileAtomically(path, std::vector<uint8_t>(csv.begin(), csv.end()));
}
