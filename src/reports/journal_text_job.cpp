/*
 * Reads a document's text block by block on the exchange worker and hands it to the page through
 * shared state. The constructor fills State; Run, or the PortJob from job(), calls State::read,
 * and result() copies the text under the mutex, giving nullopt before a read succeeds. The PortJob
 * holds its own reference to State, so the state lasts until both the worker and the
 * JournalTextJob object are done with it.
 */
#include "reports/journal_text_job.h"

#include <array>
#include <mutex>

#include "link/block_device.h"
#include "transfer/exchange_jobs.h"
#include "model/journal_header.h"
#include "model/text_packing.h"
#include "transfer/transfer_texts.h"

namespace {
using Block = std::array<uint8_t, journal::kBlockSize>;
}  // namespace

struct JournalTextJob::State {
  journal::TextBlocks range;
  bool recode;
  JournalFeedback feedback;
  mutable std::mutex m;
  std::optional<std::string> text;

  bool read(BlockDevice& device);
};

JournalTextJob::JournalTextJob(journal::TextBlocks range, bool recode, JournalFeedback feedback)
    : state_(std::make_shared<State>()) {
  state_->range = range;
  state_->recode = recode;
  state_->feedback = std::move(feedback);
}

bool JournalTextJob::Run(BlockDevice& device) { return state_->read(device); }

PortJob JournalTextJob::job() {
  return BlockJob([state = state_](BlockDevice& device) { return state->read(device); });
}

std::optional<std::string> JournalTextJob::result() const {
  std::lock_guard lock(state_->m);
  return state_->text;
}

bool JournalTextJob::State::read(BlockDevice& device) {
  const journal::FeedbackOut out{feedback};
  // An empty range, or one above kMaxTextBlocks, fails before any block is read.
  if (range.count == 0 || range.count > journal::kMaxTextBlocks) {
    out.error(journal::ReadFailureText());
    return false;
  }
  std::string collected;
  Block block{};
  for (uint32_t j = 0; j < range.count; ++j) {
    // Progress comes before the stop check, so a cancel takes effect between blocks and ends the
    // read as failed.
    out.progress(TransferProgressText(TransferDirection::Read, j, range.count));
    if (out.stopped()) return false;
    const uint32_t address = range.blockAddress(j);
    if (!device.BlockRead(address, block.data(), MemorySelector::M)) {
      out.error(journal::ReadFailureText());
      return false;
    }
    // Only the range's bytes within this block are taken, so partly used first and last blocks add
    // just the document's text.
    collected += BytesToText(journal::TextBytesInBlock(range, address, block));
  }
  // The text is converted and stored only after every block was read, so a failed or stopped read
  // leaves result() at nullopt.
  std::string shown = journal::TextFromDeviceCodePage(journal::TextLines(collected), recode);
  {
    std::lock_guard lock(m);
    text = std::move(shown);
  }
  out.info(TransferSuccessText(TransferDirection::Read));
  return true;
}
