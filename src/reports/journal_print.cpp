/*
 * Builds the printed-copy request: ESC C B, the date as eight digits, the number in decimal, then
 * CR LF.
 */
#include "reports/journal_print.h"

#include <cstdio>

std::string JournalPrintCommand(const prom::CalendarDate& date, int64_t number) {
  const prom::CalendarDate d = date.isNull() ? prom::CalendarDate{1899, 12, 30} : date;
  char digits[16];
  std::snprintf(digits, sizeof digits, "%04d%02d%02d", d.year % 10000, d.month % 100, d.day % 100);
  return std::string("\x1B" "CB") + digits + std::to_string(number) + "\r\n";
}
