#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "link/thread_stop.h"
#include "link/ui_thread.h"
#include "timed_message_label.h"
#include "transfer/show_message_thread.h"
#include "support/wait_until.h"

namespace {

using namespace std::chrono_literals;
using Seq = std::vector<std::string>;

// The animation's waits, recorded and held until the test lets them pass,
// so every step of the sequence is observed at a known point.
class SteppedWait {
 public:
  std::function<void(int)> fn() {
    return [this](int ms) { wait(ms); };
  }
  void release(size_t n = 1) {
    std::lock_guard l(m_);
    released_ += n;
    cv_.notify_all();
  }
  void freeRun() {
    std::lock_guard l(m_);
    free_ = true;
    cv_.notify_all();
  }
  // True once the thread has entered its n-th wait.
  bool reached(size_t n) {
    std::unique_lock l(m_);
    return cv_.wait_for(l, 10s, [&] { return spans_.size() >= n; });
  }
  std::vector<int> spans() {
    std::lock_guard l(m_);
    return spans_;
  }

 private:
  void wait(int ms) {
    std::unique_lock l(m_);
    spans_.push_back(ms);
    const size_t mine = spans_.size();
    cv_.notify_all();
    // The message thread's stop token ends the wait, as BusyDelay would.
    cv_.wait(l, CurrentStopToken(), [&] { return free_ || released_ >= mine; });
  }
  std::mutex m_;
  std::condition_variable_any cv_;
  std::vector<int> spans_;
  size_t released_ = 0;
  bool free_ = false;
};

Seq Blinks(const std::string& color, const std::string& text, int times) {
  Seq s;
  for (int i = 0; i < times; ++i) s.insert(s.end(), {"color:" + color, "text:" + text, "text:"});
  return s;
}
template <typename T>
std::vector<T> operator+(std::vector<T> a, const std::vector<T>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
std::vector<int> Spans(std::vector<int> pattern, int times) {
  std::vector<int> s;
  for (int i = 0; i < times; ++i) s.insert(s.end(), pattern.begin(), pattern.end());
  return s;
}

struct MessageRig {
  TimedMessageLabel label;
  DirectUiThread ui;
  SteppedWait waits;
  TShowMessageThread thread{label, ui, waits.fn()};

  // Waits until at least the expected number of changes happened, then compares.
  Seq sequenceOf(size_t n) {
    WaitUntil([&] { return label.sequence().size() >= n; });
    return label.sequence();
  }
};

TEST(ShowMessageThread, ErrorBlinksFiveTimesThenStaysRed) {
  MessageRig rig;
  rig.waits.freeRun();
  rig.thread.ShowError("! Chyba zápisu !");
  const Seq expected = Seq{"visible:1"} + Blinks("red", "! Chyba zápisu !", 5) +
                       Seq{"color:red", "text:! Chyba zápisu !"};
  EXPECT_EQ(rig.sequenceOf(expected.size()), expected);
  EXPECT_EQ(rig.waits.spans(), Spans({250, 200}, 5));
}

TEST(ShowMessageThread, InfoBlinksThreeTimesThenHides) {
  MessageRig rig;
  rig.waits.freeRun();
  rig.thread.ShowInfo("Zápis v poriadku");
  const Seq expected = Seq{"visible:1"} + Blinks("green", "Zápis v poriadku", 3) + Seq{"visible:0"};
  EXPECT_EQ(rig.sequenceOf(expected.size()), expected);
  EXPECT_EQ(rig.waits.spans(), Spans({250, 200}, 3));
}

// Progress keeps one display whose text follows the latest step and whose
// spinner turns every 300 ms, until the information replaces it.
TEST(ShowMessageThread, ProgressSpinsUntilInfo) {
  MessageRig rig;
  rig.thread.ShowProgress("Zápis 1 z 2 pakety");
  ASSERT_TRUE(rig.waits.reached(1));
  rig.thread.ShowProgress("Zápis 2 z 2 pakety");
  rig.waits.release();
  ASSERT_TRUE(rig.waits.reached(2));
  rig.waits.release();
  ASSERT_TRUE(rig.waits.reached(3));
  rig.waits.release();
  ASSERT_TRUE(rig.waits.reached(4));
  rig.thread.ShowInfo("Zápis v poriadku");
  rig.waits.freeRun();
  const Seq expected = Seq{"visible:1",          "color:navy", "text:Zápis 1 z 2 pakety -",
                           "color:navy",         "text:Zápis 2 z 2 pakety \\",
                           "color:navy",         "text:Zápis 2 z 2 pakety |",
                           "color:navy",         "text:Zápis 2 z 2 pakety /",
                           "visible:0",          "visible:1"} +
                       Blinks("green", "Zápis v poriadku", 3) + Seq{"visible:0"};
  EXPECT_EQ(rig.sequenceOf(expected.size()), expected);
  EXPECT_EQ(rig.waits.spans(), std::vector<int>({300, 300, 300, 300}) + Spans({250, 200}, 3));
}

// An error ends a running progress display at its next step and discards
// the progress still pending.
TEST(ShowMessageThread, ErrorInterruptsProgress) {
  MessageRig rig;
  rig.thread.ShowProgress("Stahování 1 z 3 pakety...");
  ASSERT_TRUE(rig.waits.reached(1));
  rig.thread.ShowProgress("Stahování 2 z 3 pakety...");
  rig.thread.ShowError("Chyba stahovania!");
  rig.waits.freeRun();
  const Seq expected = Seq{"visible:1", "color:navy", "text:Stahování 1 z 3 pakety... -", "visible:0", "visible:1"} +
                       Blinks("red", "Chyba stahovania!", 5) + Seq{"color:red", "text:Chyba stahovania!"};
  EXPECT_EQ(rig.sequenceOf(expected.size()), expected);
  EXPECT_FALSE(rig.label.saw("text:Stahování 2 z 3 pakety... \\"));
}

// Progress posted while an error blinks cuts the blinking short; the error
// text stays red until the progress display takes the label.
TEST(ShowMessageThread, ProgressCutsAnErrorBlinkShort) {
  MessageRig rig;
  rig.thread.ShowError("Chyba stahovania!");
  ASSERT_TRUE(rig.waits.reached(1));
  rig.thread.ShowProgress("Stahování 1 z 2 pakety...");
  rig.waits.release(2);
  ASSERT_TRUE(rig.waits.reached(3));
  const Seq expected = Seq{"visible:1"} + Blinks("red", "Chyba stahovania!", 1) +
                       Seq{"color:red", "text:Chyba stahovania!", "visible:1", "color:navy",
                           "text:Stahování 1 z 2 pakety... -"};
  EXPECT_EQ(rig.sequenceOf(expected.size()), expected);
  EXPECT_EQ(rig.waits.spans(), std::vector<int>({250, 200, 300}));
}

TEST(ShowMessageThread, LaterErrorWaitsForTheBlinkingOne) {
  MessageRig rig;
  rig.thread.ShowError("A");
  ASSERT_TRUE(rig.waits.reached(1));
  rig.thread.ShowError("B");
  rig.waits.freeRun();
  const Seq expected = Seq{"visible:1"} + Blinks("red", "A", 5) + Seq{"color:red", "text:A", "visible:1"} +
                       Blinks("red", "B", 5) + Seq{"color:red", "text:B"};
  EXPECT_EQ(rig.sequenceOf(expected.size()), expected);
}

// Messages are shown in the order they were posted: an error stays until a
// later message replaces it, and a message posted before an error never
// replaces it. Each case posts its messages together while an earlier one is
// on the label, then lets the animation run; the history holds what was shown.
TEST(ShowMessageThread, MessagesKeepTheOrderTheyWerePosted) {
  struct Case {
    const char* name;
    std::vector<std::pair<char, std::string>> posts;  // 'e'rror, 'i'nfo, 'p'rogress
    Seq expected;                                      // after the earlier message
    bool visibleAtEnd;
    std::vector<std::string> history;
  };
  const std::string held = "Pripojené", done = "Stahovanie dokončené", failed = "Chyba stahovania!",
                    step = "Stahování 1 z 3 pakety...";
  const Case cases[] = {
      {"info-error",
       {{'i', done}, {'e', failed}},
       Seq{"visible:1"} + Blinks("green", done, 1) + Seq{"visible:0", "visible:1"} + Blinks("red", failed, 5) +
           Seq{"color:red", "text:" + failed},
       true,
       {"Informácia " + done, "Chyba " + failed}},
      {"error-info",
       {{'e', failed}, {'i', done}},
       Seq{"visible:1"} + Blinks("red", failed, 1) + Seq{"color:red", "text:" + failed, "visible:1"} +
           Blinks("green", done, 3) + Seq{"visible:0"},
       false,
       {"Chyba " + failed, "Informácia " + done}},
      // The progress step was overtaken before it was shown: it is not shown late.
      {"progress-error-info",
       {{'p', step}, {'e', failed}, {'i', done}},
       Seq{"visible:1"} + Blinks("red", failed, 1) + Seq{"color:red", "text:" + failed, "visible:1"} +
           Blinks("green", done, 3) + Seq{"visible:0"},
       false,
       {"Chyba " + failed, "Informácia " + done}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MessageRig rig;
    rig.thread.ShowInfo(held);
    ASSERT_TRUE(rig.waits.reached(1));  // the earlier message is on the label
    for (const auto& [kind, text] : c.posts) {
      if (kind == 'e') rig.thread.ShowError(text);
      if (kind == 'i') rig.thread.ShowInfo(text);
      if (kind == 'p') rig.thread.ShowProgress(text);
    }
    rig.waits.freeRun();
    const Seq expected = Seq{"visible:1"} + Blinks("green", held, 1) + Seq{"visible:0"} + c.expected;
    EXPECT_EQ(rig.sequenceOf(expected.size()), expected);
    std::vector<std::string> want = {"Informácia " + held};
    want.insert(want.end(), c.history.begin(), c.history.end());
    ASSERT_TRUE(WaitUntil([&] { return rig.thread.History().Records().size() >= want.size(); }));
    std::vector<std::string> history;
    for (const MessageRecord& r : rig.thread.History().Records()) history.push_back(HistoryKindText(r.kind) + " " + r.text);
    EXPECT_EQ(history, want);
    rig.thread.Stop();
    rig.thread.Join();
    EXPECT_EQ(rig.label.sequence(), expected) << "nothing after the last message";
    EXPECT_EQ(rig.label.sequence().back() != "visible:0", c.visibleAtEnd);
  }
}

// Progress that was overtaken before the label showed it is not shown later,
// and progress is not part of the history.
TEST(ShowMessageThread, StaleProgressIsDroppedAndNotRecorded) {
  MessageRig rig;
  rig.thread.ShowInfo("A");
  ASSERT_TRUE(rig.waits.reached(1));
  rig.thread.ShowProgress("Zápis 1 z 2 pakety");
  rig.thread.ShowError("! Chyba zápisu !");
  rig.waits.freeRun();
  ASSERT_TRUE(WaitUntil([&] { return rig.label.saw("color:red") && rig.label.sequence().back() == "text:! Chyba zápisu !"; }));
  EXPECT_FALSE(rig.label.saw("color:navy"));
  ASSERT_EQ(rig.thread.History().Records().size(), 2u);
}

TEST(MessageHistory, FileTextHasTimeKindAndOneLinePerMessage) {
  const std::vector<MessageRecord> records = {
      {{2026, 12, 13, 9, 5, 7, 0}, MessageColor::Info, "Stahovanie dokončené"},
      {{2026, 1, 2, 10, 0, 0, 0}, MessageColor::Error, "! Chyba\nzápisu !"},
  };
  EXPECT_EQ(HistoryFileText(records),
            "13. 12. 2026 09:05:07\tInformácia\tStahovanie dokončené\n"
            "2. 1. 2026 10:00:00\tChyba\t! Chyba zápisu !\n");
}

TEST(MessageHistory, KeepsTheNewestWhenFull) {
  MessageHistory h;
  for (size_t i = 0; i < MessageHistory::kMaxRecords + 5; ++i) h.Add({{}, MessageColor::Info, std::to_string(i)});
  const auto r = h.Records();
  ASSERT_EQ(r.size(), MessageHistory::kMaxRecords);
  EXPECT_EQ(r.front().text, "5");
  EXPECT_EQ(r.back().text, std::to_string(MessageHistory::kMaxRecords + 4));
}

// With the real waits: the blink keeps its 250 ms, and a stop request in the
// middle of the 2.25 s of blinking ends the thread at once.
TEST(ShowMessageThread, RealWaitsKeepPaceAndStopPromptly) {
  TimedMessageLabel label;
  DirectUiThread ui;
  TShowMessageThread thread(label, ui);
  EXPECT_TRUE(thread.MessagesRunning());
  thread.ShowError("E");
  ASSERT_TRUE(WaitUntil([&] { return label.changes().size() >= 4; }));  // visible, red, "E", ""
  const auto changes = label.changes();
  EXPECT_EQ(changes[2].what, "text:E");
  EXPECT_EQ(changes[3].what, "text:");
  EXPECT_GE(changes[3].at - changes[2].at, 245ms);

  const auto t0 = std::chrono::steady_clock::now();
  thread.Stop();
  thread.Join();
  EXPECT_LT(std::chrono::steady_clock::now() - t0, 100ms);
  EXPECT_FALSE(thread.MessagesRunning());
  EXPECT_LT(label.changes().size(), 10u);  // the rest of the blinking did not run
}

TEST(ShowMessageThread, IdleThreadStopsAtOnce) {
  TimedMessageLabel label;
  DirectUiThread ui;
  TShowMessageThread thread(label, ui);
  const auto t0 = std::chrono::steady_clock::now();
  thread.Stop();
  thread.Join();
  EXPECT_LT(std::chrono::steady_clock::now() - t0, 100ms);
  EXPECT_FALSE(thread.MessagesRunning());
  EXPECT_TRUE(label.changes().empty());
}

}  // namespace
