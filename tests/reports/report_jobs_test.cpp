// The closings page's exchanges on a serial line to a scripted module.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "link/trf_port.h"
#include "reports/report_jobs.h"
#include "support/pty_peer.h"
#include "support/sim_session.h"

namespace {

using Steady = std::chrono::steady_clock;

// The module answers the command's last byte with the scripted bytes; before
// the command it may already have sent something the tool never read.
struct ScriptedLine {
  // Each byte the tool writes, except ESC, makes the peer send the whole answer once.
  explicit ScriptedLine(std::string answer) {
    peer.SetHandler([answer](PtyPeer& p, uint8_t b) {
      if (b != 0x1B) p.Send(answer);
    });
    // Short timeouts keep the failing cases from waiting long on reads that get no answer.
    port.SetTimeouts(ShortTestTimeouts());
    port.SetPort(peer.Path());
    port.Open();
  }
  ~ScriptedLine() {
    port.Close();
    peer.SetHandler({});
  }
  // Bytes waiting in the tool's input queue before the exchange starts.
  void stale(const std::string& bytes) {
    // The handler is cleared first so the stale bytes are not followed by a scripted answer; then
    // the port's input queue is polled every 5 ms, for at most 2 seconds, until it holds all of
    // them.
    peer.SetHandler({});
    peer.Send(bytes);
    const auto until = Steady::now() + std::chrono::seconds(2);
    while (port.InputCount() < static_cast<int>(bytes.size()) && Steady::now() < until) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  PtyPeer peer;
  TRFPort port;
};

// Milliseconds elapsed since start on the steady clock, used to bound how long an exchange lasts.
long long msSince(Steady::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Steady::now() - start).count();
}

}  // namespace

TEST(TextQueryJob, PrefixThenRest) {
  struct Case {
    const char* what;
    TextQuery query;
    std::string answer;
    bool ok;
    std::string prefix, rest;
  };
  // The last-document prefix is ten bytes, "DOC00038" plus CR LF, so the nine-byte case is one
  // short and the job fails.
  const std::string doc = "DOC00038\r\n";
  const Case cases[] = {
      {"info", TextQuery::Info, "INFO FM \r\nFirmware 1\r\n", true, "INFO FM \r\n", "Firmware 1\r\n"},
      {"ten bytes and nothing after", TextQuery::LastDocument, doc, true, doc, ""},
      {"nine bytes", TextQuery::LastDocument, doc.substr(0, 9), false, "", ""},
      {"rest beyond its limit", TextQuery::Info, "INFO FM \r\n" + std::string(1500, 'x'), true, "INFO FM \r\n",
       std::string(1000, 'x')},
  };
  for (const Case& c : cases) {
    ScriptedLine line(c.answer);
    auto parts = std::make_shared<TextReplyParts>();
    const auto start = Steady::now();
    // The job is a callable applied to the port: it returns whether the exchange succeeded and
    // fills the shared parts.
    EXPECT_EQ(TextQueryJob(c.query, parts)(line.port), c.ok) << c.what;
    // The empty rest costs one short wait, not a read sized for 10000 bytes.
    EXPECT_LT(msSince(start), 3000) << c.what;
    const std::string command = TextQueryCommand(c.query);
    // Even a failed job must have sent exactly the query command and nothing more.
    EXPECT_EQ(line.peer.Received(), std::vector<uint8_t>(command.begin(), command.end())) << c.what;
    if (!c.ok) continue;
    EXPECT_EQ(parts->prefix, c.prefix) << c.what;
    EXPECT_EQ(parts->rest, c.rest) << c.what;
  }
}

// The stale "ZZ" is read as the start of the reply: the prefix is the first ten bytes, "ZZ" and
// eight of the answer, and the rest starts where the prefix stopped.
TEST(TextQueryJob, BytesAlreadyWaitingStartTheReply) {
  ScriptedLine line("INFO FM \r\nabc");
  line.stale("ZZ");
  line.peer.SetHandler([](PtyPeer& p, uint8_t b) {
    if (b == 'I') p.Send("INFO FM \r\nabc");
  });
  auto parts = std::make_shared<TextReplyParts>();
  ASSERT_TRUE(TextQueryJob(TextQuery::Info, parts)(line.port));
  EXPECT_EQ(parts->prefix, "ZZINFO FM ");
  EXPECT_EQ(parts->rest, "\r\nabc");
}

// Input is purged before sending, so the stale byte placed in the queue must not be taken as the
// answer; the default wait is 60000 ms.
TEST(CopyRequestExchange, PurgesThenWaitsForTheFirstNonZeroByte) {
  const CommandExchange x = CopyRequestExchange("\x1B" "Cb1\r2\r", kCopyAnswerWaitMs);
  EXPECT_TRUE(x.purgeInput);
  EXPECT_EQ(x.reply, ReplyRule::FirstNonZero);
  EXPECT_EQ(x.waitMs, 60000);

  struct Case {
    std::string answer;
    bool found;
  };
  // Zero bytes before 0x06 are skipped; 0x15 is the first non-zero byte but does not count as
  // found; no answer ends in NoAnswer.
  for (const Case& c : {Case{std::string("\x06", 1), true}, Case{std::string("\0\0\x06", 3), true},
                        Case{std::string("\x15", 1), false}, Case{std::string(), false}}) {
    ScriptedLine line(c.answer);
    line.stale(std::string("\x06", 1));  // an old answer must not count
    line.peer.SetHandler([&c](PtyPeer& p, uint8_t b) {
      if (b == '\r' && !c.answer.empty()) p.Send(c.answer);
    });
    const auto start = Steady::now();
    // An 800 ms wait keeps the silent case short, yet it must still last the full 800 ms before
    // giving up.
    const ExchangeAnswer a = RunExchange(line.port, CopyRequestExchange("\x1B" "Cb1\r2\r", 800));
    EXPECT_EQ(CopyAnswerFound(a), c.found) << c.answer.size();
    if (c.answer.empty()) {
      EXPECT_EQ(a.status, ExchangeStatus::NoAnswer);
      EXPECT_GE(msSince(start), 800);
    }
  }
}
