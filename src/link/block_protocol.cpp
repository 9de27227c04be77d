// The two 512-byte block transactions (ESC 'R' / ESC 'S').
#include "link/block_protocol.h"

#include <array>
#include <cstring>
#include <exception>
#include <string>

#include "link/trf_port.h"

namespace {

constexpr uint8_t kEsc = 0x1B;
constexpr uint8_t kAck = 0x06;
constexpr uint32_t kBlockSize = 512;
// The first try and ten more, for sendings, reply reads and read attempts alike.
constexpr int kTries = 11;

using Header = std::array<uint8_t, 5>;

Header BlockHeader(MemorySelector selector, uint32_t address) {
  return {static_cast<uint8_t>(selector), static_cast<uint8_t>(address >> 24),
          static_cast<uint8_t>(address >> 16), static_cast<uint8_t>(address >> 8),
          static_cast<uint8_t>(address)};
}

// Stale bytes from an earlier exchange would be taken for the reply.
void Purge(TRFPort& port) {
  if (port.InputCount() > 0 || port.OutputCount() > 0) port.ClearBuffer(true, true);
}

// Every byte of a transaction must go out; a short write ends it.
bool Send(TRFPort& port, const uint8_t* data, int n) { return HandshakeWrite(port, data, n) == n; }

bool SendCommand(TRFPort& port, char letter) {
  const uint8_t command[2] = {kEsc, static_cast<uint8_t>(letter)};
  return Send(port, command, 2);
}

bool ReadAck(TRFPort& port) {
  uint8_t reply = 0;
  return GuardedRead(port, &reply, 1) == 1 && reply == kAck;
}

bool IdentityCheck(TRFPort& port) {
  if (!SendCommand(port, 'i')) return false;
  std::string reply;
  if (GuardedReadStr(port, reply, 9) == 0) return false;
  return reply.find("KB5100") != std::string::npos;
}

bool SendHeader(TRFPort& port, const Header& header) {
  for (uint8_t b : header)
    if (!Send(port, &b, 1)) return false;
  return true;
}

bool WriteBlock(TRFPort& port, uint32_t address, const uint8_t* source, MemorySelector selector) {
  Purge(port);
  if (selector != MemorySelector::F && !IdentityCheck(port)) return false;
  Purge(port);
  if (address % kBlockSize != 0) return false;

  const Header header = BlockHeader(selector, address);
  BlockCrc crc;
  for (uint8_t b : header) crc.Step(b);
  for (uint32_t i = 0; i < kBlockSize; ++i) crc.Step(source[i]);
  const uint8_t crcBytes[2] = {static_cast<uint8_t>(crc.Value() >> 8),
                               static_cast<uint8_t>(crc.Value())};

  if (!SendCommand(port, 'S') || !ReadAck(port)) return false;
  for (int sending = 0; sending < kTries; ++sending) {
    if (!SendHeader(port, header) || !Send(port, source, kBlockSize) ||
        !Send(port, &crcBytes[0], 1) || !Send(port, &crcBytes[1], 1))
      return false;
    uint8_t reply = 0;
    int got = 0;
    for (int read = 0; read < kTries && got == 0; ++read) got = GuardedRead(port, &reply, 1);
    if (got == 1 && reply == kAck) return true;
  }
  return false;
}

bool ReadBlock(TRFPort& port, uint32_t address, uint8_t* destination, MemorySelector selector) {
  Purge(port);
  if (!IdentityCheck(port)) return false;
  if (address % kBlockSize != 0) return false;

  const Header header = BlockHeader(selector, address);
  for (int attempt = 0; attempt < kTries; ++attempt) {
    Purge(port);
    if (!SendCommand(port, 'R') || !ReadAck(port)) return false;
    if (!SendHeader(port, header)) return false;
    BlockCrc crc;
    for (uint8_t b : header) crc.Step(b);
    // 512 data bytes and the CRC, high byte first.
    uint8_t block[kBlockSize + 2];
    if (GuardedRead(port, block, 5) != 5 || GuardedRead(port, block + 5, 509) != 509) continue;
    for (uint32_t i = 0; i < kBlockSize; ++i) crc.Step(block[i]);
    const uint16_t received = static_cast<uint16_t>(block[kBlockSize] << 8 | block[kBlockSize + 1]);
    if (received == crc.Value()) {
      std::memcpy(destination, block, kBlockSize);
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
