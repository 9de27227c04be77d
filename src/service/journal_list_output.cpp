/*
 * Turns journal header rows into three printable forms: tab-separated lines, a JSON array and CSV.
 * All three take the same path: CellsOf turns a header into seven strings, and Joined links them
 * with a separator. The same caption row heads the text and CSV forms.
 */
#include "service/journal_list_output.h"

#include <cstdio>

namespace {

struct Cells {
  std::string index, number, date, start, end, first, last;
};

Cells CellsOf(const JournalHeader& h) {
  return {std::to_string(h.recordIndex), std::to_string(h.number),       JournalDateIso(h.date),
          std::to_string(h.textStart),   std::to_string(h.textEnd),      std::to_string(h.firstDocument),
          std::to_string(h.lastAccount)};
}

std::string Joined(const Cells& c, const char* sep) {
  return c.index + sep + c.number + sep + c.date + sep + c.start + sep + c.end + sep + c.first + sep + c.last;
}

// The captions' order must match the order of the cells in CellsOf, since Joined places both the
// same way.
const Cells kCaptions{"Hlavička č.", "Položka", "Dátum", "Adresa", "Koncová adr.", "Prvý doklad", "Posledný účet"};

}  // namespace

std::string JournalDateIso(const prom::CalendarDate& d) {
  // A null date prints as 1899-12-30. The moduli keep each field within its printf width, so a
  // year of 12345 prints as "2345".
  const prom::CalendarDate shown = d.isNull() ? prom::CalendarDate{1899, 12, 30} : d;
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", shown.year % 10000, shown.month % 100, shown.day % 100);
  return text;
}

std::string JournalRowsText(const std::vector<JournalHeader>& rows) {
  std::string out = Joined(kCaptions, "\t") + "\n";
  for (const JournalHeader& h : rows) out += Joined(CellsOf(h), "\t") + "\n";
  return out;
}

std::string JournalRowsJson(const std::vector<JournalHeader>& rows) {
  std::string out = "[";
  for (size_t i = 0; i < rows.size(); ++i) {
    const Cells c = CellsOf(rows[i]);
    // Each object starts on its own line, indented one space, and the comma comes before every
    // object but the first. Two rows give "[\n {…},\n {…}\n]\n".
    out += (i ? ",\n " : "\n ");
    out += "{\"index\": " + c.index + ", \"number\": " + c.number + ", \"date\": \"" + c.date +
           "\", \"start\": " + c.start + ", \"end\": " + c.end + ", \"first_document\": " + c.first +
           ", \"last_account\": " + c.last + "}";
  }
  // An empty list prints "[]\n" with no line break inside.
  return out + (rows.empty() ? "]\n" : "\n]\n");
}

std::string JournalRowsCsv(const std::vector<JournalHeader>& rows) {
  // Every cell is a number, a date or a fixed caption: nothing needs quoting.
  std::string out = Joined(kCaptions, ",") + "\r\n";
  for (const JournalHeader& h : rows) out += Joined(CellsOf(h), ",") + "\r\n";
  return out;
}
