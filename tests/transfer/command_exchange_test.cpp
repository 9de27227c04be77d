/*
 * Checks RunExchange, which writes a CommandExchange's bytes to a port and reads the reply by its
 * ReplyRule, returning a status and the bytes kept. A table runs each rule against a peer that
 * answers the sent bytes with a scripted reply. Two more tests cover stale input on the line and a
 * port never opened.
 */
#include "transfer/command_exchange.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "link/thread_stop.h"
#include "link/trf_port.h"
#include "editors/module_port_fixture.h"

namespace {

using namespace std::chrono_literals;

struct RuleCase {
  const char* name;
  CommandExchange exchange;
  std::string peerReply;
  ExchangeStatus status;
  std::string reply;
};

// Pieces reads ten bytes at a time until a piece comes back short. So 25 bytes arrive as 10, 10
// and 5 and all fit the limit of 64; the capped copy cuts them at 15.
TEST(RunExchange, EachReplyRuleReadsWhatItSays) {
  const std::string log25(25, 'L');
  CommandExchange pieces = SendAndRead("\x1Bg", ReplyRule::Pieces, 10);
  pieces.limit = 64;
  CommandExchange capped = pieces;
  capped.limit = 15;
  // FirstNonZero skips zero bytes: 00 00 06 yields 06, and a lone zero ends as NoAnswer.
  CommandExchange nonZero = SendAndRead("\x1B" "A", ReplyRule::FirstNonZero, 1);
  nonZero.waitMs = 500;
  // Length-prefixed rows read a two-byte length, high byte first, so 00 03 means three bytes.
  // Fewer bytes than announced is Short with what came, and no bytes at all is NoLength. A length
  // of 5 over the request's limit of 4 is TooLong, with nothing kept.
  const RuleCase cases[] = {
      {"send only", SendOnly("\x1B" "A"), "", ExchangeStatus::Ok, ""},
      {"exactly, whole", SendAndRead("\x1B" "A", ReplyRule::Exactly, 4), "abcd", ExchangeStatus::Ok, "abcd"},
      {"exactly, short", SendAndRead("\x1B" "A", ReplyRule::Exactly, 4), "ab", ExchangeStatus::Short, "ab"},
      {"up to, short is fine", SendAndRead("\x1B" "A", ReplyRule::UpTo, 6), "1.2", ExchangeStatus::Ok, "1.2"},
      {"length prefixed", LengthPrefixedRequest("\x1B" "A"), std::string("\x00\x03" "abc", 5), ExchangeStatus::Ok, "abc"},
      {"length prefixed, short", LengthPrefixedRequest("\x1B" "A"), std::string("\x00\x05" "abc", 5),
       ExchangeStatus::Short, "abc"},
      {"length prefixed, no length", LengthPrefixedRequest("\x1B" "A"), "", ExchangeStatus::NoLength, ""},
      {"length prefixed, too long", LengthPrefixedRequest("\x1B" "A", 4), std::string("\x00\x05" "abcde", 7),
       ExchangeStatus::TooLong, ""},
      {"pieces until a short one", pieces, log25, ExchangeStatus::Ok, log25},
      {"pieces bounded", capped, log25, ExchangeStatus::Ok, std::string(15, 'L')},
      {"first non-zero byte", nonZero, std::string("\x00\x00\x06", 3), ExchangeStatus::Ok, "\x06"},
      {"no non-zero byte", nonZero, std::string("\x00", 1), ExchangeStatus::NoAnswer, ""},
  };
  for (const RuleCase& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedModulePort line;
    line.reply(c.exchange.send, c.peerReply);
    const ExchangeAnswer a = RunExchange(line.port, c.exchange);
    EXPECT_EQ(a.status, c.status);
    EXPECT_EQ(a.reply, c.reply);
    // Every case, send-only too, must have put the whole command on the line.
    EXPECT_TRUE(line.peer.WaitReceived(c.exchange.send.size(), 1s));
  }
}

TEST(RunExchange, PurgeDropsAStaleByteBeforeTheLength) {
  ScriptedModulePort line;
  line.reply("\x1B!M", std::string("\x00\x02" "ok", 4));
  line.peer.Send(std::string("\x07", 1));  // left over from an earlier exchange
  // Until the port holds the stale byte (bounded).
  for (int i = 0; i < 200 && line.port.InputCount() == 0; ++i) BusyDelay(5);
  // The stale byte sits in the port before the exchange, yet the reply reads cleanly, so the
  // pending input is dropped before the length is read.
  const ExchangeAnswer a = RunExchange(line.port, LengthPrefixedRequest("\x1B!M"));
  EXPECT_EQ(a.status, ExchangeStatus::Ok);
  EXPECT_EQ(a.reply, "ok");
}

TEST(RunExchange, AClosedPortFailsTheWriteAtOnce) {
  TRFPort port;
  const auto t0 = std::chrono::steady_clock::now();
  CommandExchange x = SendAndRead("\x1B" "A", ReplyRule::FirstNonZero, 1);
  x.waitMs = 5000;
  // The port was never opened, so the write fails at once; the 500 ms bound shows the 5000 ms wait
  // is never spent.
  EXPECT_EQ(RunExchange(port, x).status, ExchangeStatus::WriteFailed);
  EXPECT_LT(std::chrono::steady_clock::now() - t0, 500ms);
}

}  // namespace
