#pragma once
// The journal listing as one job on the port: the module's fiscal-memory
// serial names its cache; the cache is loaded, the listing runs on top of it
// and what is known afterwards is kept for the next time (a cancelled or
// failed listing keeps its rows too). Without a serial nothing is cached.
#include <memory>
#include <optional>
#include <string>

#include "service/journal_listing.h"
#include "transfer/exchange_worker.h"

class TRFPort;

struct JournalListJobResult {
  JournalListResult listing;
  std::string serial;        // empty when the module did not tell it
  bool cacheSaved = false;
};

// Runs on the worker's thread. cacheFolder empty: no cache at all.
JournalListJobResult RunJournalListJob(TRFPort& port, const std::string& cacheFolder,
                                       std::optional<int64_t> target, const JournalListFeedback& feedback);
// The same as a job for the exchange worker, its result in *out; it succeeds
// when the listing ran to the end (no target) or found the target.
PortJob JournalListJob(std::string cacheFolder, std::optional<int64_t> target, JournalListFeedback feedback,
                       std::shared_ptr<JournalListJobResult> out);
