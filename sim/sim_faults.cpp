/*
 * Implements SimFaults setters, which any thread may call, and the take/query checks the module's
 * thread makes. Counted faults are atomics that take() lowers one unit at a time. The
 * fiscal-memory failure sequence and the reply cut each keep several fields that change together,
 * so each sits behind its own mutex. clear() disarms each fault through its own setter with the
 * off value.
 */
#include "sim_faults.h"

// On failure, compare_exchange_weak reloads n, including on spurious failures, so racing takers
// never push the count below zero. A counter of 2 gives true, true, then false.
bool SimFaults::take(std::atomic<int>& counter) {
  int n = counter.load(std::memory_order_acquire);
  while (n > 0) {
    if (counter.compare_exchange_weak(n, n - 1, std::memory_order_acq_rel)) return true;
  }
  return false;
}

// Negative counts are stored as 0, meaning off.
void SimFaults::nakWriteBlocks(int n) { writeNaks_.store(n > 0 ? n : 0, std::memory_order_release); }
void SimFaults::corruptBlockCrc(int n) { crcCorruptions_.store(n > 0 ? n : 0, std::memory_order_release); }
void SimFaults::dropPromWrites(int n) { promDrops_.store(n > 0 ? n : 0, std::memory_order_release); }
void SimFaults::setNoCurrencyAnswer(bool on) { noCurrencyAnswer_.store(on, std::memory_order_release); }

void SimFaults::corruptPromByte(long address) { promCorrupt_.store(address < 0 ? -1 : address); }

// The window is [blockAddress, blockAddress+512). An armed 1000 hits block 512 and returns 1000,
// but misses block 1024.
std::optional<size_t> SimFaults::takePromCorruption(uint32_t blockAddress) {
  long at = promCorrupt_.load();
  if (at < 0 || static_cast<uint64_t>(at) < blockAddress || static_cast<uint64_t>(at) >= blockAddress + 512ull)
    return std::nullopt;
  // Only one caller clears the armed address and gets it. If the address was re-armed in between,
  // the exchange fails and nothing is corrupted this time.
  if (!promCorrupt_.compare_exchange_strong(at, -1)) return std::nullopt;
  return static_cast<size_t>(at);
}

void SimFaults::failPromWriteAfter(int skip) {
  std::lock_guard<std::mutex> lock(promFailMutex_);
  promFailSkip_ = skip < 0 ? -1 : skip;
  promFailAddress_ = -1;
}

// With skip 2, blocks A and B are stored and counted down, and the next block C is refused for all
// eleven sendings. After that the fault switches itself off.
bool SimFaults::takePromBlockFailure(uint32_t address) {
  std::lock_guard<std::mutex> lock(promFailMutex_);
  // One whole block write fails: the tool sends a refused block eleven times in all.
  constexpr int kSendings = 11;
  if (promFailSkip_ < 0) return false;
  if (promFailAddress_ < 0) {
    if (promFailSkip_ > 0) {
      --promFailSkip_;
      return false;
    }
    promFailAddress_ = address;
    promFailLeft_ = kSendings;
  }
  if (promFailAddress_ == address && promFailLeft_ > 0) {
    if (--promFailLeft_ == 0) {
      promFailSkip_ = -1;
      promFailAddress_ = -1;
    }
    return true;
  }
  // This block is stored, and the fault ends without refusing it.
  promFailSkip_ = -1;  // another block came first: the fault is over
  promFailAddress_ = -1;
  return false;
}

void SimFaults::setNakFlashWrites(bool on) { nakFlash_.store(on, std::memory_order_release); }
void SimFaults::setSilent(bool on) { silent_.store(on, std::memory_order_release); }
void SimFaults::setIdentity(IdentityFault fault) { identity_.store(fault, std::memory_order_release); }
void SimFaults::setNoCardAnswer(bool on) { noCardAnswer_.store(on, std::memory_order_release); }
void SimFaults::setNakCopyRequests(bool on) { setCopyAnswer(on ? CopyAnswer::Nak : CopyAnswer::Normal); }
void SimFaults::setCopyAnswer(CopyAnswer answer) { copyAnswer_.store(answer, std::memory_order_release); }

void SimFaults::setReplyDelay(std::chrono::milliseconds delay) {
  // Negative delays are stored as 0.
  delayMs_.store(delay.count() > 0 ? delay.count() : 0, std::memory_order_release);
}

void SimFaults::cutReplies(size_t afterBytes, int count) {
  std::lock_guard<std::mutex> lock(cutMutex_);
  cutAfter_ = afterBytes;
  cutCount_ = count;
}

void SimFaults::clearCut() { cutReplies(0, 0); }

// A negative count is never decremented, so it cuts until cleared; 0 means off. With
// cutReplies(10, 1), an 8-byte reply is untouched, while a 20-byte reply is cut to 10 bytes and
// the count drops to 0.
std::optional<size_t> SimFaults::takeCut(size_t replyLength) {
  std::lock_guard<std::mutex> lock(cutMutex_);
  // Only a reply that is actually shortened uses up one count.
  if (cutCount_ == 0 || replyLength <= cutAfter_) return std::nullopt;
  if (cutCount_ > 0) --cutCount_;
  return cutAfter_;
}

void SimFaults::refuseEepromBlock(long address) {
  refusedEepromBlock_.store(address < 0 ? -1 : address, std::memory_order_release);
}

void SimFaults::clear() {
  refuseEepromBlock(-1);
  nakWriteBlocks(0);
  corruptBlockCrc(0);
  dropPromWrites(0);
  failPromWriteAfter(-1);
  corruptPromByte(-1);
  setNoCurrencyAnswer(false);
  setSilent(false);
  setNakFlashWrites(false);
  clearCut();
  setIdentity(IdentityFault::None);
  setNoCardAnswer(false);
  setNakCopyRequests(false);
  setReplyDelay(std::chrono::milliseconds(0));
}
