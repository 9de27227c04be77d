/*
 * Lists the journal of the module on a port and keeps a per-serial cache of the rows. When a cache
 * folder is given, block 0 is read first and the fiscal serial is asked for; a usable serial picks
 * the cache file to load. ListJournal then works through a FirstBlockOnce wrapper, so block 0 is
 * not fetched twice. Afterwards the cache is saved when it has rows, or deleted when the listing
 * dropped it. JournalListJob wraps this as a port job that leaves its result in a shared object.
 */
#include "service/journal_list_job.h"

#include <algorithm>

#include "link/block_protocol.h"
#include "link/thread_stop.h"
#include "service/journal_cache_store.h"
#include "transfer/command_exchange.h"
#include "transfer/setup_commands.h"
#include "transfer/setup_decode.h"

namespace {

// Block 0, read before the serial was asked for, is not read a second time.
class FirstBlockOnce : public BlockDevice {
 public:
  FirstBlockOnce(BlockDevice& device, const journal::BlockBytes* first) : device_(device), first_(first) {}
  bool BlockRead(uint32_t address, uint8_t* destination, MemorySelector selector) override {
    // Only the first read of address 0 from memory M is served from the saved copy; clearing
    // first_ sends every later read to the device.
    if (first_ && address == 0 && selector == MemorySelector::M) {
      std::copy(first_->begin(), first_->end(), destination);
      first_ = nullptr;
      return true;
    }
    return device_.BlockRead(address, destination, selector);
  }
  bool BlockWrite(uint32_t address, const uint8_t* source, MemorySelector selector) override {
    return device_.BlockWrite(address, source, selector);
  }

 private:
  BlockDevice& device_;
  const journal::BlockBytes* first_;
};

}  // namespace

JournalListJobResult RunJournalListJob(TRFPort& port, const std::string& cacheFolder,
                                       std::optional<int64_t> target, const JournalListFeedback& feedback) {
  JournalListJobResult out;
  std::optional<journal::JournalCache> cached;
  PortBlockDevice device(port);
  journal::BlockBytes first{};
  bool haveFirst = false;
  // Without a cache folder there is no block pre-read, no serial and no cache, only a plain
  // listing.
  if (!cacheFolder.empty()) {
    // A block read first: it drops whatever an earlier, cancelled read left on
    // the line, so the serial's reply is the module's answer and nothing else.
    if (!device.BlockRead(0, first.data(), MemorySelector::M)) {
      out.listing.end = CurrentThreadStopRequested() ? JournalListResult::End::Stopped
                                                     : JournalListResult::End::ReadFailed;
      return out;
    }
    haveFirst = true;
    CommandExchange serialExchange = FiscalSerialExchange();
    serialExchange.purgeInput = true;
    const ExchangeAnswer answer = RunExchange(port, serialExchange);
    // A reply of any other length leaves the serial empty: the listing goes on without a cache.
    if (answer.ok() && answer.reply.size() == static_cast<size_t>(kFiscalSerialReplyLength)) {
      const std::string serial = FiscalSerialReplyText(answer.reply);
      // A module that names no serial of its own shares no cache with others.
      if (serial != kFiscalSerialUnknown) out.serial = serial;
    }
    // Only a stop ends the job here; any other failure of the serial exchange just means there is
    // no cache.
    if (answer.status == ExchangeStatus::Stopped) {
      out.listing.end = JournalListResult::End::Stopped;
      return out;
    }
  }
  if (!out.serial.empty()) {
    cached = LoadJournalCache(cacheFolder, out.serial);
    // With no readable cache, an empty one carrying the serial is passed on, so ListJournal starts
    // from nothing but the result still names the module.
    if (!cached) {
      cached.emplace();
      cached->serial = out.serial;
    } else if (cached->rows.empty()) {
      cached->serial = out.serial;
    }
  }
  FirstBlockOnce reader(device, haveFirst ? &first : nullptr);
  out.listing = ListJournal(reader, cached, target, feedback);
  if (!out.serial.empty()) {
    // The serial is set again on the result, so what is saved is always filed under this module.
    out.listing.cache.serial = out.serial;
    // A failed save only shows in cacheSaved; the listing itself is still returned. The cache file
    // is deleted only when ListJournal reports that it dropped the cache.
    if (!out.listing.cache.rows.empty())
      out.cacheSaved = SaveJournalCache(cacheFolder, out.listing.cache);
    else if (out.listing.cacheDropped)
      DropJournalCache(cacheFolder, out.serial);
  }
  return out;
}

PortJob JournalListJob(std::string cacheFolder, std::optional<int64_t> target, JournalListFeedback feedback,
                       std::shared_ptr<JournalListJobResult> out) {
  // The shared result outlives the job, so the caller reads it after the port job has run.
  return [folder = std::move(cacheFolder), target, f = std::move(feedback), out](TRFPort& port) {
    *out = RunJournalListJob(port, folder, target, f);
    // With a target, only Found counts as success; without one, only a Complete listing does.
    return out->listing.end == (target ? JournalListResult::End::Found : JournalListResult::End::Complete);
  };
}
