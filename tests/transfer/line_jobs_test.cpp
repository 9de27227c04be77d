// The line's jobs and the terminal's writer on a pseudo-terminal, and what
// LinkLine tells of the line without touching it.
#include "transfer/line_jobs.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "editors/module_port_fixture.h"
#include "link/link_line.h"
#include "link/trf_port.h"
#include "support/pty_peer.h"
#include "transfer/exchange_jobs.h"
#include "transfer/terminal_writer.h"

namespace {

using namespace std::chrono_literals;

TEST(LineJobs, ReopenMovesTheLineAtTheSpeedAndCloseEndsIt) {
  PtyPeer peer;
  TRFPort port;
  port.SetBaudRate(57600);
  const LinkLine line(&port);
  EXPECT_FALSE(line.IsOpen());

  EXPECT_TRUE(ReopenLineJob(peer.Path(), 9600)(port));
  EXPECT_TRUE(line.IsOpen());
  EXPECT_EQ(line.PortName(), peer.Path());
  EXPECT_EQ(line.BaudRate(), 9600);
  EXPECT_EQ(peer.LineSpeed(), 9600);

  EXPECT_TRUE(CloseLineJob()(port));
  EXPECT_FALSE(line.IsOpen());
  EXPECT_EQ(line.PortName(), peer.Path()) << "the name stays for the next opening";

  // Opening again where it was, at the speed it had.
  EXPECT_TRUE(OpenLineJob()(port));
  EXPECT_TRUE(line.IsOpen());
  EXPECT_EQ(peer.LineSpeed(), 9600);

  // No speed given: the line keeps its own.
  EXPECT_TRUE(ReopenLineJob(peer.Path())(port));
  EXPECT_EQ(line.BaudRate(), 9600);
}

TEST(LineJobs, AMissingPortLeavesTheLineClosed) {
  TRFPort port;
  const LinkLine line(&port);
  // The worker turns the open error into a failed job.
  EXPECT_ANY_THROW(ReopenLineJob("/dev/ttyKR-none")(port));
  EXPECT_FALSE(line.IsOpen());
  EXPECT_FALSE(LinkLine().IsOpen());
  EXPECT_EQ(LinkLine().PortName(), "");
}

// Typed keys reach the line in the order typed, however the jobs fall.
TEST(TerminalWriter, KeysTypedWhileAJobWaitsGoOutInOrder) {
  ScriptedModulePort line;
  std::vector<PortJob> handed;
  TerminalWriter writer([&handed](PortJob job) { handed.push_back(std::move(job)); });

  writer.Type("AB");
  writer.Type("C");  // the job handed over takes these too: no second job
  EXPECT_TRUE(writer.Busy());
  ASSERT_EQ(handed.size(), 1u);
  EXPECT_TRUE(handed[0](line.port));
  EXPECT_FALSE(writer.Busy());
  EXPECT_TRUE(line.receivedText("ABC"));

  writer.Type("D");
  ASSERT_EQ(handed.size(), 2u);
  writer.Discard();  // detached before the job ran: nothing more goes out
  EXPECT_TRUE(handed[1](line.port));
  EXPECT_FALSE(line.peer.WaitReceived(4, 200ms));
  EXPECT_EQ(line.received(), "ABC");
}

TEST(TerminalWriter, AJobThatNeverRunsFreesTheWriter) {
  ScriptedModulePort line;
  std::vector<PortJob> handed;
  TerminalWriter dropping([](PortJob) {});  // a busy link: the job is dropped
  dropping.Type("X");
  EXPECT_FALSE(dropping.Busy()) << "typing would wait forever";

  TerminalWriter writer([&handed](PortJob job) { handed.push_back(std::move(job)); });
  writer.Type("Y");
  handed.clear();  // the worker dropped it without running it
  EXPECT_FALSE(writer.Busy());
  writer.Type("Z");  // the next key starts a job of its own, without the dropped key
  ASSERT_EQ(handed.size(), 1u);
  EXPECT_TRUE(handed[0](line.port));
  EXPECT_TRUE(line.receivedText("Z"));
  EXPECT_EQ(line.received(), "Z");
}

TEST(ExchangeListJob, StopsAfterAFailedAnswerOnlyWhenAsked) {
  for (const bool stopAtFailure : {true, false}) {
    SCOPED_TRACE(stopAtFailure);
    ScriptedModulePort line;
    line.reply("\x1B" "A", "ab");  // short of the four asked for
    line.reply("\x1B" "B", "wxyz");
    auto answers = std::make_shared<std::vector<ExchangeAnswer>>();
    EXPECT_TRUE(ExchangeListJob({SendAndRead("\x1B" "A", ReplyRule::Exactly, 4),
                                 SendAndRead("\x1B" "B", ReplyRule::Exactly, 4)},
                                answers, stopAtFailure)(line.port));
    ASSERT_EQ(answers->size(), stopAtFailure ? 1u : 2u);
    EXPECT_EQ(answers->front().status, ExchangeStatus::Short);
    if (!stopAtFailure) { EXPECT_EQ(answers->back().reply, "wxyz"); }
    if (stopAtFailure) { EXPECT_EQ(line.received(), "\x1B" "A") << "nothing sent after the failure"; }
  }
}

}  // namespace
