// The two 512-byte block transactions (ESC 'R' / ESC 'S'): the I/O around the frames of block_frames.h.
#include "link/block_protocol.h"

#include <cstring>
#include <exception>
#include <string>

#include "link/block_frames.h"
#include "link/thread_stop.h"
#include "link/trf_port.h"

namespace {

using namespace block_frame;

// The first try and ten more, for sendings, reply reads and read attempts alike.
constexpr int kTries = 11;

// Stale bytes from an earlier exchange would be taken for the reply.
void Purge(TRFPort& port) {
  if (port.InputCount() > 0 || port.OutputCount() > 0) port.ClearBuffer(true, true);
}

// Every byte of a transaction must go out; a short write ends it.
bool Send(TRFPort& port, const uint8_t* data, size_t n) {
  return HandshakeWrite(port, data, static_cast<int>(n)) == static_cast<int>(n);
}

// The module takes the header bytes one at a time.
bool SendBytewise(TRFPort& port, const uint8_t* data, size_t n) {
  for (size_t i = 0; i < n; ++i)
    if (!Send(port, data + i, 1)) return false;
  return true;
}

bool ReadAck(TRFPort& port) {
  uint8_t reply = 0;
  return GuardedRead(port, &reply, 1) == 1 && reply == kAck;
}

bool IdentityCheck(TRFPort& port) {
  if (!Send(port, kIdentify.data(), kIdentify.size())) return false;
  std::string reply;
  if (GuardedReadStr(port, reply, 9) == 0) return false;
  return IsModuleIdentity(reply);
}

// Header and CRC byte by byte, the data in one piece, as the module's receiver expects.
bool SendWriteFrame(TRFPort& port, const WriteFrame& frame) {
  return SendBytewise(port, frame.data(), kHeaderSize) && Send(port, frame.data() + kHeaderSize, kBlockSize) &&
         SendBytewise(port, frame.data() + kHeaderSize + kBlockSize, 2);
}

// A reply that has not come after eleven reads counts as not ACK.
bool ReadWriteReply(TRFPort& port) {
  uint8_t reply = 0;
  int got = 0;
  for (int read = 0; read < kTries && got == 0 && !CurrentThreadStopRequested(); ++read)
    got = GuardedRead(port, &reply, 1);
  return got == 1 && reply == kAck;
}

bool WriteBlock(TRFPort& port, uint32_t address, const uint8_t* source, MemorySelector selector) {
  Purge(port);
  if (selector != MemorySelector::F && !IdentityCheck(port)) return false;
  Purge(port);
  if (!Aligned(address)) return false;
  const WriteFrame frame = BuildWriteFrame(selector, address, source);
  if (!Send(port, kWriteRequest.data(), kWriteRequest.size()) || !ReadAck(port)) return false;
  // Once the thread is asked to stop, its reads end at once: no try after that
  // would be answered, it would only send the module one more frame.
  for (int sending = 0; sending < kTries && !CurrentThreadStopRequested(); ++sending) {
    if (!SendWriteFrame(port, frame)) return false;
    if (ReadWriteReply(port)) return true;
  }
  return false;
}

bool ReadBlock(TRFPort& port, uint32_t address, uint8_t* destination, MemorySelector selector) {
  Purge(port);
  if (!IdentityCheck(port)) return false;
  if (!Aligned(address)) return false;
  const Header header = ReadHeader(selector, address);
  for (int attempt = 0; attempt < kTries && !CurrentThreadStopRequested(); ++attempt) {
    Purge(port);
    if (!Send(port, kReadRequest.data(), kReadRequest.size()) || !ReadAck(port)) return false;
    if (!SendBytewise(port, header.data(), header.size())) return false;
    // 5 bytes first, then the rest: a short piece is a failed attempt like a bad CRC.
    uint8_t reply[kReadReplySize];
    if (GuardedRead(port, reply, 5) != 5 || GuardedRead(port, reply + 5, 509) != 509) continue;
    if (ReadReplyValid(selector, address, reply)) {
      std::memcpy(destination, reply, kBlockSize);
      return true;
    }
  }
  return false;
}

}  // namespace

bool BlockRead(TRFPort& port, uint32_t address, uint8_t* destination, MemorySelector selector) {
  try {
    return ReadBlock(port, address, destination, selector);
  } catch (const std::exception&) {
    return false;  // a driver failure is a failed transaction
  }
}

bool BlockWrite(TRFPort& port, uint32_t address, const uint8_t* source, MemorySelector selector) {
  try {
    return WriteBlock(port, address, source, selector);
  } catch (const std::exception&) {
    return false;
  }
}
