#pragma once
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>

enum class IdentityFault { None, Wrong, Short };

// How the module answers a copy request (ESC C ..., ESC X ...).
enum class CopyAnswer {
  Normal,     // ACK when the journal holds what was asked, NAK otherwise
  Nak,        // NAK to every request
  Silent,     // no answer at all
  ZeroFirst,  // a 0x00 byte before the normal answer
};

// Misbehaviour injected into the simulated module. Every setter may be called from any
// thread while the module runs; the module takes the counted faults one at a time.
class SimFaults {
 public:
  void nakWriteBlocks(int n);    // NAK the next n write blocks (not stored)
  void setNakFlashWrites(bool on);  // NAK every flash block while on
  void corruptBlockCrc(int n);   // the next n block replies carry a wrong CRC
  void setSilent(bool on);       // send nothing at all
  // The next `count` replies longer than afterBytes stop after afterBytes bytes;
  // a negative count cuts every such reply until clearCut().
  void cutReplies(size_t afterBytes, int count = 1);
  void clearCut();
  void setIdentity(IdentityFault fault);
  void setNoCardAnswer(bool on);      // no answer to ESC @
  void setNakCopyRequests(bool on);   // status NAK to every copy request
  void setCopyAnswer(CopyAnswer answer);
  void setReplyDelay(std::chrono::milliseconds delay);
  void dropPromWrites(int n);  // acknowledge the next n fiscal-memory blocks without storing them
  // Stores the next `skip` fiscal-memory blocks, then refuses the one after them on every
  // sending of one block write (a write that fails part way through a record); negative: off.
  void failPromWriteAfter(int skip);
  void setNoCurrencyAnswer(bool on);  // no answer to ESC ! M
  // The next fiscal-memory block written over address stores that byte inverted
  // (a cell that does not take its value: the read-back differs); negative: off.
  void corruptPromByte(long address);
  // NAK every write of the configuration block at address (not stored) while
  // set; negative: off.
  void refuseEepromBlock(long address);
  void clear();

  bool takeWriteNak() { return take(writeNaks_); }
  bool refusesEepromBlock(uint32_t address) const {
    return refusedEepromBlock_.load(std::memory_order_acquire) == static_cast<long>(address);
  }
  bool takeCrcCorruption() { return take(crcCorruptions_); }
  bool takePromDrop() { return take(promDrops_); }
  // True while the fiscal-memory block at address is to be refused.
  bool takePromBlockFailure(uint32_t address);
  // The address to corrupt when the block [blockAddress, +512) holds it, once.
  std::optional<size_t> takePromCorruption(uint32_t blockAddress);
  bool noCurrencyAnswer() const { return noCurrencyAnswer_.load(std::memory_order_acquire); }
  bool silent() const { return silent_.load(std::memory_order_acquire); }
  bool nakFlashWrites() const { return nakFlash_.load(std::memory_order_acquire); }
  std::optional<size_t> takeCut(size_t replyLength);
  IdentityFault identity() const { return identity_.load(std::memory_order_acquire); }
  bool noCardAnswer() const { return noCardAnswer_.load(std::memory_order_acquire); }
  bool nakCopyRequests() const { return copyAnswer() == CopyAnswer::Nak; }
  CopyAnswer copyAnswer() const { return copyAnswer_.load(std::memory_order_acquire); }
  std::chrono::milliseconds replyDelay() const {
    return std::chrono::milliseconds(delayMs_.load(std::memory_order_acquire));
  }

 private:
  static bool take(std::atomic<int>& counter);

  std::atomic<int> writeNaks_{0};
  std::atomic<int> crcCorruptions_{0};
  std::atomic<int> promDrops_{0};
  std::atomic<bool> silent_{false};
  std::atomic<long> refusedEepromBlock_{-1};
  std::atomic<bool> nakFlash_{false};
  std::atomic<IdentityFault> identity_{IdentityFault::None};
  std::atomic<bool> noCardAnswer_{false};
  std::atomic<bool> noCurrencyAnswer_{false};
  std::mutex promFailMutex_;
  int promFailSkip_ = -1;         // blocks still stored before the failing one; -1: off
  int64_t promFailAddress_ = -1;  // the block being refused
  int promFailLeft_ = 0;          // its sendings still to refuse
  std::atomic<long> promCorrupt_{-1};
  std::atomic<CopyAnswer> copyAnswer_{CopyAnswer::Normal};
  std::atomic<long long> delayMs_{0};
  std::mutex cutMutex_;
  size_t cutAfter_ = 0;
  int cutCount_ = 0;
};
