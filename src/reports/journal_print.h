#pragma once
// The request for a printed copy of a journal document: ESC C B, the
// document's date as yyyymmdd, its number in decimal, CR LF.
#include <cstdint>
#include <string>

#include "model/prom_layout.h"

// A null date is the date type's day zero and goes out as 18991230.
std::string JournalPrintCommand(const prom::CalendarDate& date, int64_t number);
