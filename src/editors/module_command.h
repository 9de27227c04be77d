#pragma once
// Command exchanges the configuration pages run on the user-interface thread:
// a command written with HandshakeWriteStr, and for the read commands a reply
// of two length bytes (H, L) followed by H * 256 + L bytes of text.
// Plain C++; never throws.
#include <cstddef>
#include <string>
#include <string_view>

class TRFPort;

// Longest reply text the pages accept; a longer announcement is a garbled
// reply, not something to wait minutes for under the read time-outs.
constexpr size_t kMaxCommandReply = 512;

enum class ReplyStatus {
  Ok,
  WriteFailed,     // a port error, or fewer bytes written than the command holds
  NoLength,        // the two length bytes did not both arrive
  TooLong,         // the announced length exceeds the limit
  Short,           // fewer bytes arrived than announced
};

// Writes the whole command; true only when every byte was written.
bool SendCommand(TRFPort& port, std::string_view command);

// Drops stale input, writes the request, reads H and L one at a time and then
// the announced text (at most maxReply bytes). reply holds what arrived.
ReplyStatus RequestReply(TRFPort& port, std::string_view request, std::string& reply,
                         size_t maxReply = kMaxCommandReply);
