/*
 * SendCommand counts an empty command, a short write or any port exception as failure;
 * RequestReply builds on it, turning each way the exchange can fail into its own ReplyStatus.
 */
#include "editors/module_command.h"

#include <cstdint>
#include <exception>

#include "link/trf_port.h"

bool SendCommand(TRFPort& port, std::string_view command) {
  try {
    const std::string text(command);
    return !text.empty() && HandshakeWriteStr(port, text) == static_cast<int>(text.size());
  } catch (const std::exception&) {
    return false;
  }
}

ReplyStatus RequestReply(TRFPort& port, std::string_view request, std::string& reply,
                         size_t maxReply) {
  reply.clear();
  try {
    // A byte left over from an earlier exchange would be taken as the length.
    if (port.InputCount() > 0) port.ClearBuffer(true, false);
  } catch (const std::exception&) {
    return ReplyStatus::WriteFailed;
  }
  if (!SendCommand(port, request)) return ReplyStatus::WriteFailed;
  uint8_t high = 0, low = 0;
  if (GuardedRead(port, &high, 1) != 1 || GuardedRead(port, &low, 1) != 1)
    return ReplyStatus::NoLength;
  // Example: H = 1, L = 4 announces 260 bytes, within the default limit of 512.
  const size_t length = size_t{high} * 256 + low;
  if (length > maxReply) return ReplyStatus::TooLong;
  if (length == 0) return ReplyStatus::Ok;
  const int got = GuardedReadStr(port, reply, static_cast<int>(length));
  if (got < 0 || static_cast<size_t>(got) != length) {
    // The reply is cut back to the announced length so it never holds more than was announced.
    if (reply.size() > length) reply.resize(length);
    return ReplyStatus::Short;
  }
  return ReplyStatus::Ok;
}
