/*
 * Runs one CommandExchange on the port from a worker thread. RunExchange drops stale input if
 * asked, writes the command, then ReadReply reads according to the ReplyRule. Every read goes
 * through ReadInto, which appends only as many bytes as the guarded read reports. When the current
 * thread has been asked to stop, a short or failed outcome becomes Stopped, so a cancel is told
 * apart from a silent module.
 */
#include "transfer/command_exchange.h"

#include <algorithm>
#include <chrono>
#include <exception>

#include "link/thread_stop.h"
#include "link/trf_port.h"

namespace {

// Reads up to n bytes (the port's time-outs apply); appends what arrived.
size_t ReadInto(TRFPort& port, std::string& into, size_t n) {
  if (n == 0) return 0;
  std::string piece;
  const int got = GuardedReadStr(port, piece, static_cast<int>(n));
  // A negative result counts as 0 bytes, and no more is taken than the piece actually holds.
  const size_t count = std::min(piece.size(), static_cast<size_t>(std::max(got, 0)));
  into.append(piece, 0, count);
  return count;
}

ExchangeStatus Stopped(ExchangeStatus otherwise) {
  return CurrentThreadStopRequested() ? ExchangeStatus::Stopped : otherwise;
}

ExchangeAnswer ReadReply(TRFPort& port, const CommandExchange& x) {
  ExchangeAnswer a;
  a.status = ExchangeStatus::Ok;
  switch (x.reply) {
    case ReplyRule::None:
      break;
    case ReplyRule::Exactly:
      // With count 4, if 3 bytes arrive the result is Short, or Stopped when a stop was requested.
      if (ReadInto(port, a.reply, x.count) != x.count) a.status = Stopped(ExchangeStatus::Short);
      break;
    case ReplyRule::UpTo:
      ReadInto(port, a.reply, x.count);
      if (CurrentThreadStopRequested()) a.status = ExchangeStatus::Stopped;
      break;
    case ReplyRule::LengthPrefixed: {
      std::string length;
      // The two length bytes are read one at a time, and each must arrive.
      if (ReadInto(port, length, 1) != 1 || ReadInto(port, length, 1) != 1) {
        a.status = Stopped(ExchangeStatus::NoLength);
        break;
      }
      // The bytes 0x02, 0x01 give 513, which exceeds the default 512 limit, so the result is
      // TooLong and the body is never read.
      const size_t n = size_t{static_cast<uint8_t>(length[0])} * 256 + static_cast<uint8_t>(length[1]);
      if (n > x.count) {
        a.status = ExchangeStatus::TooLong;
        break;
      }
      if (ReadInto(port, a.reply, n) != n) a.status = Stopped(ExchangeStatus::Short);
      break;
    }
    case ReplyRule::Pieces: {
      // With count 0 each read would ask for nothing, get nothing, and the loop would never end.
      if (x.count == 0) break;
      // With count 64 and limit 200, the reads ask for 64, 64, 64 and then 8. A piece shorter than
      // count, including that final 8, ends the loop.
      while (a.reply.size() < x.limit) {
        const size_t want = std::min(x.count, x.limit - a.reply.size());
        if (ReadInto(port, a.reply, want) != x.count) break;
      }
      if (CurrentThreadStopRequested()) a.status = ExchangeStatus::Stopped;
      break;
    }
    case ReplyRule::FirstNonZero: {
      using Clock = std::chrono::steady_clock;
      // A negative waitMs is clamped to 0, which still allows one read.
      const auto until = Clock::now() + std::chrono::milliseconds(std::max(x.waitMs, 0));
      a.status = ExchangeStatus::NoAnswer;
      // Each read is bounded by the port's own time-outs, the whole by waitMs.
      while (!CurrentThreadStopRequested()) {
        std::string b;
        const size_t got = ReadInto(port, b, 1);
        if (got == 1 && b[0] != 0) {
          a.reply = b;
          a.status = ExchangeStatus::Ok;
          break;
        }
        // A closed port answers at once; never spin on it until waitMs.
        if (Clock::now() >= until || (got == 0 && !port.Connected())) break;
      }
      if (CurrentThreadStopRequested()) a.status = ExchangeStatus::Stopped;
      break;
    }
  }
  return a;
}

}  // namespace

CommandExchange SendOnly(std::string bytes) {
  CommandExchange x;
  x.send = std::move(bytes);
  return x;
}

CommandExchange SendAndRead(std::string bytes, ReplyRule rule, size_t count) {
  CommandExchange x;
  x.send = std::move(bytes);
  x.reply = rule;
  x.count = count;
  return x;
}

CommandExchange LengthPrefixedRequest(std::string bytes, size_t maxReply) {
  CommandExchange x = SendAndRead(std::move(bytes), ReplyRule::LengthPrefixed, maxReply);
  x.purgeInput = true;
  return x;
}

ExchangeAnswer RunExchange(TRFPort& port, const CommandExchange& x) {
  ExchangeAnswer failed;
  failed.status = ExchangeStatus::WriteFailed;
  try {
    // Input is purged only when bytes are actually pending.
    if (x.purgeInput && port.InputCount() > 0) port.ClearBuffer(true, false);
    if (!x.send.empty() && HandshakeWriteStr(port, x.send) != static_cast<int>(x.send.size())) {
      failed.status = Stopped(ExchangeStatus::WriteFailed);
      return failed;
    }
  } catch (const std::exception&) {
    return failed;
  }
  return ReadReply(port, x);
}
