/*
 * Implements two block-reading jobs over memory 'M'. One loads a journal header by index or
 * searches for it by document number; the other reads a range of text blocks and turns them into
 * display text. Each class keeps its inputs and result in a State held by shared_ptr, shared by
 * the lambda given to BlockJob and by the page's object, and result() reads it under the State's
 * mutex. A local Feedback wrapper forwards texts to whichever outlets are set and mutes errors
 * once a stop was requested.
 */
#include "reports/journal_jobs.h"

#include <array>
#include <mutex>
#include <vector>

#include "link/block_device.h"
#include "link/thread_stop.h"
#include "model/text_packing.h"
#include "transfer/exchange_jobs.h"
#include "transfer/show_message_thread.h"
#include "transfer/transfer_texts.h"

std::string HeaderLoadProgressText(int64_t index) {
  return "Načítám ... " + std::to_string(index) + " hlavička...";
}

std::string HeaderSearchProgressText(int64_t record) {
  return "Hladám hlavičku v " + std::to_string(record) + "  packet";
}

JournalFeedback JournalFeedback::Through(TShowMessageThread* messages) {
  JournalFeedback f;
  if (!messages) return f;
  f.progress = [messages](const std::string& t) { messages->ShowProgress(t); };
  f.info = [messages](const std::string& t) { messages->ShowInfo(t); };
  f.error = [messages](const std::string& t) { messages->ShowError(t); };
  return f;
}

namespace {

using Block = std::array<uint8_t, journal::kBlockSize>;

struct Feedback {
  const JournalFeedback& f;
  void progress(const std::string& t) const {
    if (f.progress) f.progress(t);
  }
  void info(const std::string& t) const {
    if (f.info) f.info(t);
  }
  // A request ended by a stop says nothing: the read failed because it was asked to.
  void error(const std::string& t) const {
    if (f.error && !stopped()) f.error(t);
  }
  bool stopped() const { return f.stopRequested ? f.stopRequested() : CurrentThreadStopRequested(); }
};

const std::string& ReadFailureText() {
  static const std::string text = TransferFailureText(TransferDirection::Read);
  return text;
}

}  // namespace

// ---- TFindHeadCorBThread ----------------------------------------------------------------------

struct TFindHeadCorBThread::State {
  int64_t index;
  int64_t number;
  JournalFeedback feedback;
  mutable std::mutex m;
  std::optional<JournalHeader> header;

  void keep(const JournalHeader& h) {
    std::lock_guard lock(m);
    header = h;
  }
  bool load(BlockDevice& device);
  bool search(BlockDevice& device);
};

TFindHeadCorBThread::TFindHeadCorBThread(int64_t index, int64_t number, JournalFeedback feedback)
    : state_(std::make_shared<State>()) {
  state_->index = index;
  state_->number = number;
  state_->feedback = std::move(feedback);
}

bool TFindHeadCorBThread::Run(BlockDevice& device) {
  return state_->index >= 0 ? state_->load(device) : state_->search(device);
}

PortJob TFindHeadCorBThread::job() {
  // Captures the shared_ptr by value, so State outlives this object for as long as the job holds
  // it.
  return BlockJob([state = state_](BlockDevice& device) {
    return state->index >= 0 ? state->load(device) : state->search(device);
  });
}

std::optional<JournalHeader> TFindHeadCorBThread::result() const {
  std::lock_guard lock(state_->m);
  return state_->header;
}

bool TFindHeadCorBThread::State::load(BlockDevice& device) {
  const Feedback out{feedback};
  out.progress(HeaderLoadProgressText(index));
  const std::optional<uint32_t> address = journal::BlockAddressOfRecord(index);
  Block block{};
  // The stop is checked before the only read, so cancelling never leaves a half-built result. An
  // index with no block address fails as a read error.
  if (out.stopped()) return false;
  if (!address || !device.BlockRead(*address, block.data(), MemorySelector::M)) {
    out.error(ReadFailureText());
    return false;
  }
  JournalHeader h = DecodeJournalHeader(
      std::span<const uint8_t>(block).subspan(journal::RecordOffsetInBlock(index), journal::kRecordSize));
  h.recordIndex = index;
  keep(h);
  return true;
}

// Each block is read once and both of its records examined in turn.
bool TFindHeadCorBThread::State::search(BlockDevice& device) {
  const Feedback out{feedback};
  if (number == 0) return false;
  Block block{};
  std::optional<uint32_t> loaded;
  for (int64_t k = 0; k < journal::kSearchRecordLimit; ++k) {
    out.progress(HeaderSearchProgressText(k));
    const uint32_t address = *journal::BlockAddressOfRecord(k);  // below 12 800 000
    // A read happens only when this record's block differs from the one loaded; records sharing a
    // block reuse the buffer.
    if (loaded != address) {
      if (out.stopped()) return false;
      if (!device.BlockRead(address, block.data(), MemorySelector::M)) {
        out.error(ReadFailureText());
        return false;
      }
      loaded = address;
    }
    JournalHeader h = DecodeJournalHeader(
        std::span<const uint8_t>(block).subspan(journal::RecordOffsetInBlock(k), journal::kRecordSize));
    if (h.number == number) {
      h.recordIndex = k;
      keep(h);
      out.info(kHeaderFoundText);
      return true;
    }
    // The journal's last record ends the search. Running out the limit also falls through to not
    // found.
    if (h.lastRecord) break;
  }
  out.error(kHeaderNotFoundText);
  return false;
}

// ---- TReadMCardThread -------------------------------------------------------------------------

struct TReadMCardThread::State {
  journal::TextBlocks range;
  bool recode;
  JournalFeedback feedback;
  mutable std::mutex m;
  std::optional<std::string> text;

  bool read(BlockDevice& device);
};

TReadMCardThread::TReadMCardThread(journal::TextBlocks range, bool recode, JournalFeedback feedback)
    : state_(std::make_shared<State>()) {
  state_->range = range;
  state_->recode = recode;
  state_->feedback = std::move(feedback);
}

bool TReadMCardThread::Run(BlockDevice& device) { return state_->read(device); }

PortJob TReadMCardThread::job() {
  return BlockJob([state = state_](BlockDevice& device) { return state->read(device); });
}

std::optional<std::string> TReadMCardThread::result() const {
  std::lock_guard lock(state_->m);
  return state_->text;
}

bool TReadMCardThread::State::read(BlockDevice& device) {
  const Feedback out{feedback};
  // An empty range or one longer than kMaxTextBlocks is rejected before any transfer and reported
  // like a failed read.
  if (range.count == 0 || range.count > journal::kMaxTextBlocks) {
    out.error(ReadFailureText());
    return false;
  }
  std::string collected;
  Block block{};
  for (uint32_t j = 0; j < range.count; ++j) {
    // Progress for block j of count goes out before the stop check and the read of that block.
    out.progress(TransferProgressText(TransferDirection::Read, j, range.count));
    // Stopping between blocks discards what was collected, and text keeps its earlier value.
    if (out.stopped()) return false;
    const uint32_t address = range.blockAddress(j);
    if (!device.BlockRead(address, block.data(), MemorySelector::M)) {
      out.error(ReadFailureText());
      return false;
    }
    // TextBytesInBlock takes from each block only the bytes that belong to the range, judged by
    // the block's address.
    collected += BytesToText(journal::TextBytesInBlock(range, address, block));
  }
  // Lines are formed and recoded only after all blocks are joined, so a line crossing a block
  // boundary is whole before conversion.
  std::string shown = journal::TextFromDeviceCodePage(journal::TextLines(collected), recode);
  {
    // The text is published under the mutex and only on success; a failed read leaves any earlier
    // text untouched.
    std::lock_guard lock(m);
    text = std::move(shown);
  }
  out.info(TransferSuccessText(TransferDirection::Read));
  return true;
}
