// The 512-byte block exchanges ESC R and ESC S, in the firmware and in the boot loader.
#include <algorithm>
#include <cstdio>

#include "command_handlers.h"
#include "module_core.h"
#include "module_layout.h"
#include "sim_crc.h"

namespace {
// A header frame is the memory selector byte followed by a four-byte big-endian address.
constexpr size_t kHeaderLength = 5;
// A write frame is the header, kBlock data bytes, and a CRC of two bytes with the high byte first.
constexpr size_t kWriteLength = 5 + kBlock + 2;

// Reads bytes 1 to 4 high byte first, so the frame must hold at least five bytes; for example, 00
// 00 1C 00 gives 0x1C00.
uint32_t addressOf(const std::string& frame) {
  uint32_t a = 0;
  for (size_t i = 1; i <= 4; ++i) a = (a << 8) | static_cast<uint8_t>(frame[i]);
  return a;
}

// Builds the log line, such as "ESC R E 00001C00".
std::string blockLine(const char* command, char selector, uint32_t address) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%s %c %08X", command, selector, static_cast<unsigned>(address));
  return buf;
}

// The firmware serves its data memories; the boot loader only programs the flash.
bool writable(const ModuleCore& core, char selector) {
  if (core.bootLoader) return selector == 'F';
  return selector == 'E' || selector == 'P';
}
}  // namespace

// The frame entry is built once and returned by reference, so an exchange's expect pointer stays
// valid; it takes exactly kHeaderLength bytes for the selectors E, P, M or F.
const CommandEntry& readHeaderFrame() {
  static const CommandEntry entry{"", "ESC R header", ArgKind::Frame, 0, kHeaderLength, "EPMF", onReadHeader};
  return entry;
}

const CommandEntry& writeBlockFrame() {
  static const CommandEntry entry{"", "ESC S block", ArgKind::Frame, 0, kWriteLength, "EPMF", onWriteBlock};
  return entry;
}

// ACKs the command and arms the exchange, so the next bytes are parsed as a header frame and not
// as a new command.
void onReadRequest(ModuleCore&, const CommandCall&, Exchange& ex) {
  ex.ack();
  ex.quiet = true;  // logged with its header
  ex.expect = &readHeaderFrame();
}

void onWriteRequest(ModuleCore&, const CommandCall&, Exchange& ex) {
  ex.ack();
  ex.quiet = true;  // logged with each block
  ex.expect = &writeBlockFrame();
}

// The reply is the block followed by a CRC over the header frame and the block, high byte first,
// so the CRC also binds the selector and the address.
void onReadHeader(ModuleCore& core, const CommandCall& call, Exchange& ex) {
  const std::string& f = call.body;
  char selector = f[0];
  uint32_t address = addressOf(f);
  std::vector<uint8_t> reply(kBlock + 2);
  const SimMemory* m = core.memory(selector);
  m->read(address, reply.data(), kBlock);
  std::vector<uint8_t> covered(f.begin(), f.begin() + kHeaderLength);
  covered.insert(covered.end(), reply.begin(), reply.begin() + kBlock);
  uint16_t value = simCrc16(covered.data(), covered.size());
  std::string line = blockLine("ESC R", selector, address);
  // When the fault hook reports a corruption, the CRC is inverted, which makes any check on the
  // tool's side fail.
  if (core.faults.takeCrcCorruption()) {
    value ^= 0xFFFF;
    line += " (bad CRC)";
  }
  reply[kBlock] = static_cast<uint8_t>(value >> 8);
  reply[kBlock + 1] = static_cast<uint8_t>(value);
  ex.reply(std::move(reply));
  ex.log.push_back(line);
}

void onWriteBlock(ModuleCore& core, const CommandCall& call, Exchange& ex) {
  const std::string& f = call.body;
  const uint8_t* bytes = reinterpret_cast<const uint8_t*>(f.data());
  char selector = f[0];
  uint32_t address = addressOf(f);
  // The received CRC sits right after the data, high byte first.
  uint16_t received = static_cast<uint16_t>((bytes[5 + kBlock] << 8) | bytes[6 + kBlock]);
  std::string line = blockLine("ESC S", selector, address);
  SimMemory* m = core.memory(selector);

  const char* refusal = nullptr;
  // Covers the header and the data, the same span as a read reply's CRC.
  if (simCrc16(bytes, 5 + kBlock) != received) {
    refusal = "bad CRC";
  } else if (core.faults.takeWriteNak() || (selector == 'F' && core.faults.nakFlashWrites()) ||
             (selector == 'E' && core.faults.refusesEepromBlock(address))) {
    refusal = "NAK fault";
  } else if (selector == 'P' && core.faults.takePromBlockFailure(address)) {
    refusal = "failing block";
  } else if (!writable(core, selector)) {
    refusal = "not writable";
  } else if (address % kBlock != 0 || address > m->size() || kBlock > m->size() - address) {
    refusal = "bad address";
  } else if (selector == 'P' && address == 0 && !core.serviceUnlocked) {
    // Block 0 holds the identity and the activation: only after the service password.
    refusal = "locked";
  }
  if (refusal) {
    ex.nak();
    ex.log.push_back(line + " NAK (" + refusal + ")");
    // The same frame entry is re-armed, so the tool's resend is parsed as a block.
    ex.expect = &writeBlockFrame();  // the tool sends the same block again
    return;
  }
  // ACKs without storing, so the tool believes the block is written while the memory keeps its old
  // bytes.
  if (selector == 'P' && core.faults.takePromDrop()) {
    ex.ack();
    ex.log.push_back(line + " (not stored)");
    return;
  }
  // Captured before the write, so only the write that turns activation on adds the change-log
  // entry.
  const bool wasActivated = core.activated();
  m->write(address, bytes + 5, kBlock);
  if (selector == 'P') {
    if (const auto bad = core.faults.takePromCorruption(address)) {
      m->set(*bad, static_cast<uint8_t>(~bytes[5 + (*bad - address)]));
      line += " (byte " + std::to_string(*bad) + " corrupted)";
    }
  }
  if (selector == 'P' && !wasActivated && core.activated())
    core.changeLog.add(core.clock.now(), "Aktivacia fiskalnej pamate");
  // Records the furthest end of any flash block written; for example, a block at 0x400 raises the
  // end to at least 0x400 + kBlock.
  if (selector == 'F') core.flashWrittenEnd = std::max<size_t>(core.flashWrittenEnd, address + kBlock);
  ex.ack();
  ex.log.push_back(line);
}
