#pragma once
// A command exchange with the module as plain data: the bytes to send and how
// to read the reply. Pages build these with pure functions; the exchange
// worker runs them on the port (RunExchange) and hands back the answer.
#include <cstddef>
#include <cstdint>
#include <string>

class TRFPort;

enum class ReplyRule {
  None,            // nothing to read
  Exactly,         // count bytes; fewer is Short
  UpTo,            // up to count bytes: whatever arrives within the read time-outs
  LengthPrefixed,  // two length bytes H, L (read one at a time), then H * 256 + L bytes, at most count
  Pieces,          // pieces of count bytes until a shorter piece, at most limit bytes in all
  FirstNonZero,    // single bytes until one is not zero, within waitMs
};

struct CommandExchange {
  std::string send;         // written whole; empty: nothing is written
  bool purgeInput = false;  // drop bytes left over from an earlier exchange first
  ReplyRule reply = ReplyRule::None;
  size_t count = 0;
  size_t limit = 0;
  int waitMs = 0;
};

enum class ExchangeStatus {
  Ok,
  WriteFailed,  // a port error, or fewer bytes written than the command holds
  NoLength,     // LengthPrefixed: the two length bytes did not both arrive
  TooLong,      // LengthPrefixed: the announced length exceeds count
  Short,        // fewer bytes arrived than expected (Exactly, LengthPrefixed)
  NoAnswer,     // FirstNonZero: no non-zero byte within waitMs
  Stopped,      // cancelled or the program is closing
};

struct ExchangeAnswer {
  ExchangeStatus status = ExchangeStatus::Stopped;
  std::string reply;  // what arrived (the text after the length bytes for LengthPrefixed)
  bool ok() const { return status == ExchangeStatus::Ok; }
};

// Longest text a length-prefixed reply may announce; a longer announcement is
// a garbled reply, not something to wait minutes for under the read time-outs.
constexpr size_t kMaxCommandReply = 512;

// Short builders for the common shapes.
CommandExchange SendOnly(std::string bytes);
CommandExchange SendAndRead(std::string bytes, ReplyRule rule, size_t count);
// A request whose reply is H, L and H * 256 + L bytes of text; stale input is
// dropped first, or a byte left over would be taken as the length.
CommandExchange LengthPrefixedRequest(std::string bytes, size_t maxReply = kMaxCommandReply);

// Runs one exchange on the calling thread (a worker). Never throws; port
// errors become WriteFailed or a short reply. Waits end early on the thread's
// stop request.
ExchangeAnswer RunExchange(TRFPort& port, const CommandExchange& exchange);
