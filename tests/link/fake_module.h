#pragma once
// Plays the module's side of the link exchanges on a PtyPeer, with the faults
// the tests need. Deliberately small: only what the link layer exchanges.
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <stop_token>
#include <thread>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "support/pty_peer.h"

struct FakeModuleOptions {
  std::string identity = "KB5100 v1";  // the 9-byte answer to ESC 'i'
  bool answerIdentity = true;
  int onlyAtSpeed = 0;            // answer ESC 'i' only at this line speed (0: any)
  bool answerCardQuery = true;
  std::array<uint8_t, 16> card{};  // the answer to ESC '@'
  int badCrcBlocks = 0;           // the first n read blocks carry a wrong CRC...
  bool staleByteAfterBadBlock = false;  // ...followed by one byte that a purge must discard
  int nakSendings = 0;            // the first n write blocks are answered NAK
  bool answerBlocks = true;       // false: a read block's header gets no reply at all
  std::function<void(int speed)> onIdentify;  // told the line speed of each ESC 'i'
  std::function<void(int speed)> onCardQuery;  // told the line speed of each ESC '@'
  // Answers ESC 'i' and ESC '@' this late. The speed is judged when the
  // command arrives; the module goes on listening meanwhile.
  std::chrono::milliseconds replyDelay{0};
};

class FakeModule {
 public:
  FakeModule(PtyPeer& peer, FakeModuleOptions options);
  ~FakeModule();

  // The 512 bytes the module sends for a block (a pattern of the address).
  static std::vector<uint8_t> BlockData(uint32_t address);
  // Every complete write block received (519 bytes each).
  std::vector<std::vector<uint8_t>> WriteBlocks() const;

 private:
  enum class State { Idle, Esc, ReadHeader, WriteBlock };
  void OnByte(PtyPeer& peer, uint8_t b);
  // Sends an answer now, or after replyDelay from the outbox thread.
  void Answer(std::vector<uint8_t> bytes);
  void RunOutbox(std::stop_token stop);

  PtyPeer& peer_;
  FakeModuleOptions options_;
  State state_ = State::Idle;
  std::vector<uint8_t> frame_;
  int badCrcLeft_;
  int nakLeft_;
  mutable std::mutex mutex_;
  std::vector<std::vector<uint8_t>> writeBlocks_;
  std::mutex outboxMutex_;
  std::condition_variable_any outboxCv_;
  std::deque<std::pair<std::chrono::steady_clock::time_point, std::vector<uint8_t>>> outbox_;
  std::jthread outboxThread_;
};
