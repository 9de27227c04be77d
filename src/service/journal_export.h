#pragma once
// Documents of the journal into a text file: each as a heading line (number,
// date, header index) and its text as "El. páska" shows it, in UTF-8. The
// texts are read on the worker; the file is written only when all of them
// were read, under a temporary name renamed at the end, so a cancelled or
// failed export leaves nothing under the chosen name.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "model/journal_header.h"

class BlockDevice;

// "Doklad č. 12, 2025-03-05, hlavička č. 11"
std::string JournalExportHeading(const JournalHeader& row);
// The document text from its display text (lines ended by CR LF, code page
// 1250): UTF-8, lines ended by LF, as the text box shows it.
std::string JournalExportText(const std::string& displayText);

// Rows whose date lies in [from, to] (either end open when nullopt); rows
// without a valid date are in no range that has an end.
std::vector<JournalHeader> RowsInDateRange(const std::vector<JournalHeader>& rows,
                                           const std::optional<prom::CalendarDate>& from,
                                           const std::optional<prom::CalendarDate>& to);

struct JournalExportFeedback {
  std::function<void(size_t done, size_t total)> progress;  // before each document
  std::function<bool()> stopRequested;                       // empty: the worker thread's stop request
};

enum class JournalExportEnd { Written, Stopped, ReadFailed, WriteFailed };

// Reads the texts of rows (code page 852 -> 1250 while recode) and writes
// the file. A block shared by two documents in a row is read once.
JournalExportEnd ExportJournalTexts(BlockDevice& device, const std::vector<JournalHeader>& rows, bool recode,
                                    const std::string& path, const JournalExportFeedback& feedback);

// The list as CSV into path, written the same way; false when it could not be.
bool SaveJournalCsv(const std::vector<JournalHeader>& rows, const std::string& path);
