/*
 * Carries out the header request on a block device. With an index it reads the block holding that
 * record and decodes it; with index -1 it walks records from 0 until the document number matches,
 * a record marked last appears, or the search limit is reached. The parameters and result sit in a
 * State held by shared_ptr, so the job lambda handed to the port and this object share them.
 * result() reads that State under its mutex.
 */
#include "reports/journal_header_job.h"

#include <array>
#include <mutex>
#include <span>

#include "link/block_device.h"
#include "transfer/exchange_jobs.h"

std::string HeaderLoadProgressText(int64_t index) {
  return "Načítám ... " + std::to_string(index) + " hlavička...";
}

std::string HeaderSearchProgressText(int64_t record) {
  return "Hladám hlavičku v " + std::to_string(record) + "  packet";
}

namespace {
using Block = std::array<uint8_t, journal::kBlockSize>;
}  // namespace

struct JournalHeaderJob::State {
  int64_t index;
  int64_t number;
  JournalFeedback feedback;
  mutable std::mutex m;
  std::optional<JournalHeader> header;

  // The mutex is needed because result() may read the header on the page's thread while the worker
  // writes it.
  void keep(const JournalHeader& h) {
    std::lock_guard lock(m);
    header = h;
  }
  bool load(BlockDevice& device);
  bool search(BlockDevice& device);
};

JournalHeaderJob::JournalHeaderJob(int64_t index, int64_t number, JournalFeedback feedback)
    : state_(std::make_shared<State>()) {
  state_->index = index;
  state_->number = number;
  state_->feedback = std::move(feedback);
}

bool JournalHeaderJob::Run(BlockDevice& device) {
  return state_->index >= 0 ? state_->load(device) : state_->search(device);
}

PortJob JournalHeaderJob::job() {
  // The lambda copies the shared_ptr, so State stays alive as long as the job does, even after
  // this object is gone.
  return BlockJob([state = state_](BlockDevice& device) {
    return state->index >= 0 ? state->load(device) : state->search(device);
  });
}

std::optional<JournalHeader> JournalHeaderJob::result() const {
  std::lock_guard lock(state_->m);
  return state_->header;
}

bool JournalHeaderJob::State::load(BlockDevice& device) {
  const journal::FeedbackOut out{feedback};
  out.progress(HeaderLoadProgressText(index));
  const std::optional<uint32_t> address = journal::BlockAddressOfRecord(index);
  Block block{};
  // The stop is checked before the single read, so a cancel transfers nothing. An index with no
  // block address is reported as a read failure.
  if (out.stopped()) return false;
  if (!address || !device.BlockRead(*address, block.data(), MemorySelector::M)) {
    out.error(journal::ReadFailureText());
    return false;
  }
  JournalHeader h = DecodeJournalHeader(
      std::span<const uint8_t>(block).subspan(journal::RecordOffsetInBlock(index), journal::kRecordSize));
  h.recordIndex = index;
  keep(h);
  return true;
}

// Each block is read once and both of its records examined in turn.
bool JournalHeaderJob::State::search(BlockDevice& device) {
  const journal::FeedbackOut out{feedback};
  if (number == 0) return false;
  Block block{};
  std::optional<uint32_t> loaded;
  for (int64_t k = 0; k < journal::kSearchRecordLimit; ++k) {
    out.progress(HeaderSearchProgressText(k));
    const uint32_t address = *journal::BlockAddressOfRecord(k);  // below 12 800 000
    // Consecutive records with the same block address reuse the block already in the buffer
    // instead of reading it again.
    if (loaded != address) {
      if (out.stopped()) return false;
      if (!device.BlockRead(address, block.data(), MemorySelector::M)) {
        out.error(journal::ReadFailureText());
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
    // A record marked last ends the walk early. Both this break and reaching the limit report the
    // header as not found.
    if (h.lastRecord) break;
  }
  out.error(kHeaderNotFoundText);
  return false;
}
