#include "service/journal_list_job.h"

#include "link/block_protocol.h"
#include "service/journal_cache_store.h"
#include "transfer/command_exchange.h"
#include "transfer/setup_commands.h"
#include "transfer/setup_decode.h"

JournalListJobResult RunJournalListJob(TRFPort& port, const std::string& cacheFolder,
                                       std::optional<int64_t> target, const JournalListFeedback& feedback) {
  JournalListJobResult out;
  std::optional<journal::JournalCache> cached;
  if (!cacheFolder.empty()) {
    const ExchangeAnswer answer = RunExchange(port, FiscalSerialExchange());
    if (answer.ok() && answer.reply.size() == static_cast<size_t>(kFiscalSerialReplyLength)) {
      const std::string serial = FiscalSerialReplyText(answer.reply);
      // A module that names no serial of its own shares no cache with others.
      if (serial != kFiscalSerialUnknown) out.serial = serial;
    }
    if (answer.status == ExchangeStatus::Stopped) {
      out.listing.end = JournalListResult::End::Stopped;
      return out;
    }
  }
  if (!out.serial.empty()) {
    cached = LoadJournalCache(cacheFolder, out.serial);
    if (!cached) {
      cached.emplace();
      cached->serial = out.serial;
    } else if (cached->rows.empty()) {
      cached->serial = out.serial;
    }
  }
  PortBlockDevice device(port);
  out.listing = ListJournal(device, cached, target, feedback);
  if (!out.serial.empty()) {
    out.listing.cache.serial = out.serial;
    if (!out.listing.cache.rows.empty())
      out.cacheSaved = SaveJournalCache(cacheFolder, out.listing.cache);
    else if (out.listing.cacheDropped)
      DropJournalCache(cacheFolder, out.serial);
  }
  return out;
}
