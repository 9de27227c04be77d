/*
 * Each query sends one command with HandshakeWriteStr and then reads a reply of fixed length
 * through guarded reads. Any std::exception from the port becomes the function's empty result, so
 * callers see no throws from the sends or the first three queries' reads.
 */
#include "fiscal/setup_exchanges.h"

#include <algorithm>
#include <exception>

#include "fiscal/change_log_reader.h"
#include "fiscal/setup_commands.h"
#include "fiscal/setup_decode.h"
#include "link/trf_port.h"

std::optional<std::string> QueryFirmwareVersion(TRFPort& port) {
  try {
    HandshakeWriteStr(port, kFirmwareVersionCommand);
    std::string reply;
    const int n = GuardedReadStr(port, reply, kFirmwareVersionReplyLength);
    // The count is clamped to the range 0 to the reply length, so a negative count gives an empty
    // string. Four bytes read give four characters.
    reply.resize(static_cast<size_t>(std::max(0, std::min(n, kFirmwareVersionReplyLength))));
    return reply;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

std::optional<uint32_t> QueryCardSerial(TRFPort& port) {
  try {
    HandshakeWriteStr(port, kCardSerialCommand);
    uint8_t reply[kCardSerialReplyLength] = {};
    const int n = GuardedRead(port, reply, kCardSerialReplyLength);
    // A negative count is passed as 0. The buffer is zeroed, and CardSerialIfComplete gets the
    // true count to judge completeness.
    return CardSerialIfComplete(reply, static_cast<size_t>(std::max(n, 0)));
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

std::string QueryFiscalSerialText(TRFPort& port) {
  try {
    HandshakeWriteStr(port, kFiscalSerialCommand);
    uint8_t skipped[2];
    // The first two bytes are skipped. Fewer than two means the serial cannot be found.
    if (GuardedRead(port, skipped, 2) != 2) return kFiscalSerialUnknown;
    uint8_t serial[4] = {};
    const int n = GuardedRead(port, serial, 4);
    // A short read passes on its real count and leaves the rest of the buffer zero.
    return FiscalSerialText(serial, static_cast<size_t>(std::max(n, 0)));
  } catch (const std::exception&) {
    return kFiscalSerialUnknown;
  }
}

std::optional<std::string> QueryChangeLog(TRFPort& port) {
  try {
    HandshakeWriteStr(port, kChangeLogCommand);
  } catch (const std::exception&) {
    return std::nullopt;
  }
  // Only the send is guarded here. Exceptions thrown while reading propagate out of this function.
  return ReadChangeLog([&port](std::string& piece, int n) { return GuardedReadStr(port, piece, n); });
}
