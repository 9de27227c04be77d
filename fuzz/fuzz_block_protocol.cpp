// The block transactions over a real port on a pseudo-terminal, against a module played
// from the input: whatever it answers (identity, ACK, the block, the status of each
// sending), the transaction must end within its time-outs and a failed read must leave
// the destination as it was.
//
// Input: one byte of operation (bit 0 write, bits 1-2 the memory, bit 3 a misaligned
// address), one byte of block number, then the module's replies in order, each a
// two-byte length (high first, at most 600) and its bytes. A reply goes out whenever
// the tool has sent a whole frame (a command, a read header, a write block).
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#include "link/block_protocol.h"
#include "link/trf_port.h"
#include "support/pty_peer.h"

namespace {

constexpr uint8_t kEsc = 0x1B;

// What the scripted module does with the bytes it is sent.
class ScriptedModule {
 public:
  void Reset(std::deque<std::vector<uint8_t>> replies) {
    std::lock_guard lock(m_);
    replies_ = std::move(replies);
    expect_ = 0;
    got_ = 0;
    escape_ = false;
  }

  void Byte(PtyPeer& peer, uint8_t b) {
    std::lock_guard lock(m_);
    if (expect_ > 0) {
      if (++got_ < expect_) return;
      got_ = 0;
      // A write block may be sent again after its status; a read header comes once.
      if (expect_ == 5) expect_ = 0;
      Answer(peer);
      return;
    }
    if (!escape_) {
      escape_ = b == kEsc;
      return;
    }
    escape_ = false;
    if (b == 'R') expect_ = 5;
    if (b == 'S') expect_ = 519;
    Answer(peer);
  }

 private:
  void Answer(PtyPeer& peer) {
    if (replies_.empty()) return;  // silence: the tool's time-outs end it
    std::vector<uint8_t> reply = std::move(replies_.front());
    replies_.pop_front();
    if (!reply.empty()) peer.Send(reply);
  }

  std::mutex m_;
  std::deque<std::vector<uint8_t>> replies_;
  size_t expect_ = 0, got_ = 0;
  bool escape_ = false;
};

struct Rig {
  ScriptedModule module;
  PtyPeer peer;
  TRFPort port;

  Rig() {
    peer.SetHandler([this](PtyPeer& p, uint8_t b) { module.Byte(p, b); });
    PortTimeouts t;
    t.ReadInterval = 2;
    t.ReadTotalConstant = 5;
    t.ReadTotalMultiplier = 0;
    t.WriteTotalConstant = 50;
    t.WriteTotalMultiplier = 1;
    port.SetTimeouts(t);
    port.SetRtsCtsHandshake(false);
    port.SetBaudRate(115200);
    port.SetPort(peer.Path());
    port.Open();
  }
};

Rig& TheRig() {
  static Rig* rig = new Rig;  // one line for the whole run; never torn down mid-exit
  return *rig;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2 || size > 8192) return 0;
  const bool write = data[0] & 1;
  constexpr MemorySelector kSelectors[] = {MemorySelector::E, MemorySelector::P, MemorySelector::M,
                                           MemorySelector::F};
  const MemorySelector selector = kSelectors[(data[0] >> 1) & 3];
  const uint32_t address = data[1] * 512u + ((data[0] & 8) ? 1u : 0u);

  std::deque<std::vector<uint8_t>> replies;
  size_t at = 2;
  while (at + 2 <= size) {
    size_t n = ((size_t{data[at]} << 8) | data[at + 1]) % 601;
    at += 2;
    if (n > size - at) n = size - at;
    replies.emplace_back(data + at, data + at + n);
    at += n;
  }

  Rig& rig = TheRig();
  rig.module.Reset(std::move(replies));
  uint8_t block[512];
  std::memset(block, 0xA5, sizeof block);
  if (write) {
    (void)BlockWrite(rig.port, address, block, selector);
  } else if (!BlockRead(rig.port, address, block, selector)) {
    for (uint8_t b : block)
      if (b != 0xA5) std::abort();  // a failed read changed its destination
  }
  return 0;
}
