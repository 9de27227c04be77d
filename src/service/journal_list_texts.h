#pragma once
// What the journal listing says while it runs and when it ends, in the
// window's status bar and on the command line alike.
#include <string>

#include "service/journal_listing.h"

// "Zoznam dokladov: blok 12, 1,8 blokov/s, zostáva najviac 3:51:06"
std::string JournalListProgressText(const JournalListProgress& p);
// "Zoznam dokladov: 3000 (prečítaných blokov: 2)"
std::string JournalListDoneText(size_t rows, uint32_t blocksRead);
inline constexpr const char* kJournalCacheDroppedText =
    "Elektronická páska v module sa zmenila: zoznam sa načítava odznova";
