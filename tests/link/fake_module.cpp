/*
 * Plays the module as a state machine fed one byte at a time by the PtyPeer handler. ESC 'i' and
 * ESC '@' get the configured identity and card answers. ESC 'R' is ACKed, and the five-byte header
 * after it gets a patterned block and CRC. ESC 'S' is ACKed, and the 519-byte frame after it gets
 * ACK or NAK. With a reply delay, identity and card answers wait in an outbox served by its own
 * thread, while block traffic is always answered at once.
 */
#include "link/fake_module.h"

#include "link/block_protocol.h"

namespace {
constexpr uint8_t kAck = 0x06;
constexpr uint8_t kNak = 0x15;
}  // namespace

FakeModule::FakeModule(PtyPeer& peer, FakeModuleOptions options)
    : peer_(peer),
      options_(std::move(options)),
      badCrcLeft_(options_.badCrcBlocks),
      nakLeft_(options_.nakSendings) {
  // The outbox thread exists only when answers are delayed; otherwise Answer sends at once.
  if (options_.replyDelay.count() > 0)
    outboxThread_ = std::jthread([this](std::stop_token stop) { RunOutbox(stop); });
  // Set last, once the counters and the thread exist, because bytes can arrive as soon as the
  // handler is in place.
  peer_.SetHandler([this](PtyPeer& p, uint8_t b) { OnByte(p, b); });
}

FakeModule::~FakeModule() {
  // The handler is detached before the thread stops, so OnByte cannot run while the members are
  // torn down.
  peer_.SetHandler(nullptr);
  if (outboxThread_.joinable()) {
    outboxThread_.request_stop();
    outboxThread_.join();
  }
}

void FakeModule::Answer(std::vector<uint8_t> bytes) {
  if (options_.replyDelay.count() <= 0) {
    peer_.Send(bytes);
    return;
  }
  {
    std::lock_guard lock(outboxMutex_);
    // Every entry gets the same delay added to a steady clock, so entries fall due in the order
    // they were queued and the front is always due first.
    outbox_.emplace_back(std::chrono::steady_clock::now() + options_.replyDelay, std::move(bytes));
  }
  outboxCv_.notify_all();
}

void FakeModule::RunOutbox(std::stop_token stop) {
  std::unique_lock lock(outboxMutex_);
  while (!stop.stop_requested()) {
    if (outbox_.empty()) {
      outboxCv_.wait(lock, stop, [&] { return !outbox_.empty(); });
      continue;
    }
    const auto due = outbox_.front().first;
    // The predicate never holds, so a new entry's notification does not end the wait early: it
    // returns only at the due time or on a stop.
    outboxCv_.wait_until(lock, stop, due, [] { return false; });
    if (stop.stop_requested()) return;
    if (std::chrono::steady_clock::now() < due) continue;
    std::vector<uint8_t> bytes = std::move(outbox_.front().second);
    outbox_.pop_front();
    // The lock is dropped while sending, so Answer can queue more entries in the meantime.
    lock.unlock();
    peer_.Send(bytes);
    lock.lock();
  }
}

std::vector<uint8_t> FakeModule::BlockData(uint32_t address) {
  std::vector<uint8_t> data(512);
  // Byte i is i*7 plus the block number address>>9, truncated to 8 bits. At 0x800, block 4, byte 0
  // is 4 and byte 1 is 11.
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 7 + (address >> 9));
  return data;
}

std::vector<std::vector<uint8_t>> FakeModule::WriteBlocks() const {
  std::lock_guard lock(mutex_);
  return writeBlocks_;
}

void FakeModule::OnByte(PtyPeer& peer, uint8_t b) {
  switch (state_) {
    case State::Idle:
      if (b == 0x1B) state_ = State::Esc;
      return;
    case State::Esc:
      state_ = State::Idle;
      if (b == 'i') {
        if (options_.onIdentify) options_.onIdentify(peer.LineSpeed());
        // An onlyAtSpeed of 0 accepts any line speed; the callback hears every ESC 'i', even one
        // that goes unanswered.
        const bool speedOk = options_.onlyAtSpeed == 0 || peer.LineSpeed() == options_.onlyAtSpeed;
        if (options_.answerIdentity && speedOk)
          Answer(std::vector<uint8_t>(options_.identity.begin(), options_.identity.end()));
      } else if (b == '@') {
        if (options_.onCardQuery) options_.onCardQuery(peer.LineSpeed());
        const bool speedOk = options_.onlyAtSpeed == 0 || peer.LineSpeed() == options_.onlyAtSpeed;
        if (options_.answerCardQuery && speedOk)
          Answer(std::vector<uint8_t>(options_.card.begin(), options_.card.end()));
      } else if (b == 'R') {
        // ESC 'R' and ESC 'S' are ACKed at once, before any header or frame byte arrives.
        peer.Send(std::vector<uint8_t>{kAck});
        frame_.clear();
        state_ = State::ReadHeader;
      } else if (b == 'S') {
        peer.Send(std::vector<uint8_t>{kAck});
        frame_.clear();
        state_ = State::WriteBlock;
      }
      return;
    case State::ReadHeader: {
      frame_.push_back(b);
      if (frame_.size() < 5) return;
      // Without answerBlocks the header is consumed and dropped, and the machine goes back to
      // waiting for ESC.
      if (!options_.answerBlocks) {
        state_ = State::Idle;
        return;
      }
      // The address comes from header bytes 1 to 4, high byte first. The selector in byte 0 does
      // not change the data.
      const uint32_t address = uint32_t{frame_[1]} << 24 | uint32_t{frame_[2]} << 16 |
                               uint32_t{frame_[3]} << 8 | frame_[4];
      std::vector<uint8_t> reply = BlockData(address);
      uint16_t crc = BlockCrcOf(frame_.data(), 5);
      // The CRC runs over the five header bytes and then continues over the 512 data bytes, the
      // way the tool checks it.
      crc = BlockCrcOf(reply.data(), reply.size(), crc);
      const bool bad = badCrcLeft_ > 0;
      if (bad) {
        --badCrcLeft_;
        // XOR with 0x5A5A spoils the CRC of each of the first badCrcBlocks replies.
        crc ^= 0x5A5A;
      }
      reply.push_back(static_cast<uint8_t>(crc >> 8));
      reply.push_back(static_cast<uint8_t>(crc));
      if (bad && options_.staleByteAfterBadBlock) reply.push_back(0x00);
      peer.Send(reply);
      state_ = State::Idle;
      return;
    }
    case State::WriteBlock:
      frame_.push_back(b);
      // 519 bytes are 5 of header, 512 of data and 2 of CRC. The frame is recorded as received,
      // without checking its CRC.
      if (frame_.size() < 519) return;
      {
        std::lock_guard lock(mutex_);
        writeBlocks_.push_back(frame_);
      }
      frame_.clear();
      // While NAKs remain, the state stays WriteBlock, so the resent frame is collected with no
      // new ESC 'S'.
      if (nakLeft_ > 0) {
        --nakLeft_;
        peer.Send(std::vector<uint8_t>{kNak});  // the tool sends the block again
      } else {
        peer.Send(std::vector<uint8_t>{kAck});
        state_ = State::Idle;
      }
      return;
  }
}
