#pragma once
// The document list as the command line prints it and as it is saved: plain
// lines, JSON and CSV, each row with the page's columns (dates as YYYY-MM-DD;
// a date the module did not fill is the page's day zero, 1899-12-30).
#include <string>
#include <vector>

#include "model/journal_header.h"

std::string JournalDateIso(const prom::CalendarDate& d);
// One row per line, the columns separated by tabs, a caption line first.
std::string JournalRowsText(const std::vector<JournalHeader>& rows);
// [{"index": 0, "number": 1, "date": "2025-03-02", "start": ..., "end": ...,
//   "first_document": ..., "last_account": ...}, ...]
std::string JournalRowsJson(const std::vector<JournalHeader>& rows);
// A caption line, then one line per row, comma-separated, CR LF after each.
std::string JournalRowsCsv(const std::vector<JournalHeader>& rows);
