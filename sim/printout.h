#pragma once
#include <string>
#include <vector>

#include "journal.h"
#include "receipt.h"

class ModuleCore;

// What the module prints (and journals), in its own code page, lines ended by CR LF.
std::string renderReceipt(const ModuleCore& core, const Receipt& r, const JournalDoc& doc);
// Sums the documents of the open period into a daily closing (or an X report).
std::string renderClosing(const ModuleCore& core, const std::vector<JournalDoc>& period,
                          const JournalDoc& doc, bool daily);
std::string renderCopy(const std::string& text);
std::string renderInterval(const ModuleCore& core, const std::string& title, const std::string& from,
                           const std::string& to, const std::vector<JournalDoc>& closings);
// The information text of ESC I, after its 10-byte prefix.
std::string renderInfo(ModuleCore& core);
// The documents since the last daily closing.
std::vector<JournalDoc> openPeriod(const std::vector<JournalDoc>& docs);
