#pragma once
// Journals of many documents, for listings and benchmarks: short receipts,
// a daily closing after every 50, dated one day per closing from 2 March 2025.
#include <cstddef>

class ModuleCore;

// Journal memory (bytes) that holds count such documents with room to spare.
size_t journalSizeFor(size_t count);
// Appends count documents after the journal's last one; returns how many fit.
size_t appendJournalDocuments(ModuleCore& core, size_t count);
