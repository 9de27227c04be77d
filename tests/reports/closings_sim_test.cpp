// "Uzávierky" against the module simulator: the bytes on the wire, the
// module's answers, and a window that keeps repainting while it waits.
#include <gtest/gtest.h>

#include <QCalendarWidget>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <functional>
#include <memory>

#include "reports/closings_page.h"
#include "support/fake_page_host.h"
#include "support/fixed_clock.h"
#include "support/sim_session.h"

namespace {

// The page on a simulator session, behind a wait box that keeps the event loop running.
struct SimPage {
  // The page is built on the host's own services with the fixed clock. Only afterwards is the host
  // switched to the simulator session and its event-loop wait box.
  SimPage() {
    host.services().clock = &clock;
    page = std::make_unique<ClosingsPage>(host);
    host.useServices(&session.services());
    session.services().waitBox = &waitBox;
    page->resize(1000, 640);
    page->show();
    host.EnableLinkControls();
    page->setCopyAnswerWait(1500);  // the module's minute, shortened
  }
  ~SimPage() { page.reset(); }

  // Everything the tool sent since the logs were last cleared.
  std::string sent() const {
    // Only bytes sent to the module are kept, in wire order, so replies never appear in the
    // comparison.
    std::string bytes;
    for (const WireEvent& ev : session.sim_.wireLog())
      if (ev.direction == WireDirection::ToModule) bytes.append(ev.bytes.begin(), ev.bytes.end());
    return bytes;
  }
  size_t boxes(const std::string& text) const {
    size_t n = 0;
    // Counts boxes with this text and caption KR5100 since the session began. The logs cleared by
    // print() do not include dialogs, so the counts add up across prints.
    for (const auto& a : session.dialogs.asked()) n += a.text == text && a.caption == "KR5100";
    return n;
  }
  void print() {
    // The simulator logs are cleared first, so sent() and printLog() cover only this request.
    session.sim().clearLogs();
    page->printButton()->click();  // returns once the module has answered
  }

  FixedClock clock{QDateTime(QDate(2010, 3, 5), QTime(10, 0))};
  FakePageHost host;
  SimSession session;
  EventLoopWaitBox waitBox{session.transfer};
  std::unique_ptr<ClosingsPage> page;
};

}  // namespace

TEST(ClosingsOnSimulator, CopyRequestsGoOutAsTheyShouldAndAMissingCopyIsReported) {
  SimPage s;
  ClosingsPage& p = *s.page;
  struct Case {
    const char* what;
    std::function<void()> set;
    std::string bytes;
    bool found;  // the demo journal holds 3-5 March 2025
  };
  // The cases run in order and each changes only what it sets, keeping the rest from the case
  // before. "document 3/12", for example, keeps kind Doklad and number 12.
  const Case cases[] = {
      {"document 0/12 on 5 March 2010", [&] {
         p.kindButton(CopyKind::Doklad)->click();
         p.dokladEdit()->setText("12");
         p.blduEdit()->setText("0");
       }, "\x1B" "CB2010030512\r", false},
      {"document 3/12", [&] { p.blduEdit()->setText("3"); }, "\x1B" "Cb3\r12\r", false},
      {"document of closing 1", [&] {
         p.blduEdit()->setText("1");
         p.dokladEdit()->setText("2");
       }, "\x1B" "Cb1\r2\r", true},
      {"all documents of 3 March 2025", [&] {
         p.calendar()->setSelectedDate(QDate(2025, 3, 3));
         // "00" still counts as zero, so the dated form is used with the new calendar day.
         p.blduEdit()->setText("00");
         p.dokladEdit()->setText("9999");
       }, "\x1B" "CB202503039999\r", true},
      {"closing 7 on 5 March 2010", [&] {
         p.calendar()->setSelectedDate(QDate(2010, 3, 5));
         p.kindButton(CopyKind::Denna)->click();
         p.kduEdit()->setText("7");
       }, "\x1B" "CD201003057\r", false},
      {"summary over February 2010", [&] {
         p.kindButton(CopyKind::IntervalSummary)->click();
         p.odEdit()->setText("01.02.2010");
         p.doEdit()->setText("28.02.2010");
       }, "\x1B" "XD20100201\r20100228\r", false},
      {"detail over closings 1 to 12", [&] {
         p.kindButton(CopyKind::IntervalDetail)->click();
         p.modeButton(IntervalMode::ByNumber)->click();
         p.odEdit()->setText("0001");
         p.doEdit()->setText("0012");
       }, "\x1B" "XP1\r12\r", true},
  };
  size_t missing = 0;
  // A case with found false must add exactly one "Doklad neexistuje" box, and cases with found
  // true must add none. After each print the button must be enabled again.
  for (const Case& c : cases) {
    c.set();
    s.print();
    EXPECT_EQ(s.sent(), c.bytes) << c.what;
    if (!c.found) ++missing;
    EXPECT_EQ(s.boxes("Doklad neexistuje"), missing) << c.what;
    EXPECT_TRUE(p.printButton()->isEnabled()) << c.what;
  }
  EXPECT_EQ(s.session.sim().printLog().size(), 1u);  // the interval report; copies went before the clear
  // The waiting text is checked in the label's record after the last print has returned.
  EXPECT_TRUE(WaitUntil([&] { return s.session.label.saw("Čakajte prosím"); }));
}

TEST(ClosingsOnSimulator, NakSilenceAndAZeroBeforeTheAnswer) {
  SimPage s;
  ClosingsPage& p = *s.page;
  p.blduEdit()->setText("1");
  p.dokladEdit()->setText("2");  // a document the journal holds
  struct Case {
    CopyAnswer answer;
    bool box;
  };
  size_t boxes = 0;
  // NAK and silence each count as no copy and add one box. A zero before the answer and a normal
  // answer add none.
  for (const Case& c : {Case{CopyAnswer::Nak, true}, Case{CopyAnswer::Silent, true},
                        Case{CopyAnswer::ZeroFirst, false}, Case{CopyAnswer::Normal, false}}) {
    s.session.sim().faults().setCopyAnswer(c.answer);
    s.print();
    boxes += c.box;
    EXPECT_EQ(s.boxes("Doklad neexistuje"), boxes) << static_cast<int>(c.answer);
  }
  // Only the two answers that were ACK said so in the status bar, and its history keeps it.
  EXPECT_TRUE(WaitUntil([&] {
    size_t printing = 0;
    for (const MessageRecord& r : s.session.messages->History().Records()) printing += r.text == "Kópia sa tlačí";
    return printing == 2;
  }));
  const auto asked = s.session.dialogs.asked();
  ASSERT_FALSE(asked.empty());
  // The first box the session asked for must carry the warning icon.
  EXPECT_EQ(asked[0].icon, DialogIcon::Warning);
}

TEST(ClosingsOnSimulator, WindowRepaintsWhileTheModuleStaysSilent) {
  SimPage s;
  ClosingsPage& p = *s.page;
  // The wait is shortened to 1200 ms, so a silent module keeps print() waiting for about that
  // long.
  p.setCopyAnswerWait(1200);
  s.session.sim().faults().setCopyAnswer(CopyAnswer::Silent);

  // A zero-interval timer stamps the gaps between event-loop turns.
  QElapsedTimer clock;
  qint64 last = 0, worst = 0;
  QTimer probe;
  // A zero-interval timer fires on every turn of the event loop, so the largest gap between
  // firings is the longest the loop was blocked.
  probe.setInterval(0);
  QObject::connect(&probe, &QTimer::timeout, [&] {
    const qint64 now = clock.elapsed();
    worst = std::max(worst, now - last);
    last = now;
  });
  bool buttonOffDuringWait = false;
  bool pictureTaken = false;
  // At 400 ms, inside the wait, the button must be disabled and the window must still paint. The
  // centre pixel of a grab is expected to be non-zero.
  QTimer::singleShot(400, &p, [&] {
    buttonOffDuringWait = !p.printButton()->isEnabled();
    const QImage picture = p.grab().toImage();
    pictureTaken = !picture.isNull() && picture.pixel(picture.width() / 2, picture.height() / 2) != 0;
    const QString dir = qEnvironmentVariable("KR_SCREENSHOT_DIR");
    if (!dir.isEmpty()) picture.save(QDir(dir).filePath(QStringLiteral("uzavierky_waiting.png")));
    last = clock.elapsed();  // the picture's own time is no gap of the loop
  });
  clock.start();
  probe.start();
  s.print();
  probe.stop();
  // The call lasted at least 1100 ms of the 1200 ms wait, yet no loop turn took 100 ms or more.
  EXPECT_GE(clock.elapsed(), 1100);
  EXPECT_LT(worst, 100);
  EXPECT_TRUE(buttonOffDuringWait);
  EXPECT_TRUE(pictureTaken);
  // The silence ends in exactly one missing-copy box, and the button is enabled again.
  EXPECT_EQ(s.boxes("Doklad neexistuje"), 1u);
  EXPECT_TRUE(p.printButton()->isEnabled());
}

TEST(ClosingsOnSimulator, InfoAndLastDocumentFillTheBox) {
  SimPage s;
  ClosingsPage& p = *s.page;
  p.Info1Click();
  const QString info = p.output()->toPlainText();
  EXPECT_TRUE(info.startsWith("INFO FM \nFirmware: ")) << info.toStdString();
  EXPECT_TRUE(info.contains("Pocet dokladov: 37\n"));
  EXPECT_TRUE(WaitUntil([&] { return s.session.label.saw("Stahovanie dokončené"); }));

  // The last document is the demo's daily closing, printed in code page 852.
  s.session.autoRecode = true;
  // With autoRecode on, the code-page-852 text is recoded, so the accented heading reads
  // correctly.
  p.LastClick();
  QString last = p.output()->toPlainText();
  EXPECT_TRUE(last.startsWith("DOC00037\n")) << last.toStdString();
  EXPECT_TRUE(last.contains(QStringLiteral("DENNÁ UZÁVIERKA č. 3"))) << last.toStdString();
  const QString dir = qEnvironmentVariable("KR_SCREENSHOT_DIR");
  if (!dir.isEmpty()) p.grab().save(QDir(dir).filePath(QStringLiteral("uzavierky_report.png")));
  s.session.autoRecode = false;
  // With autoRecode off, the raw 852 byte reaches the box unconverted and shows as its Latin-1
  // character.
  p.LastClick();
  last = p.output()->toPlainText();
  EXPECT_FALSE(last.contains(QStringLiteral("DENNÁ")));
  EXPECT_TRUE(last.contains(QString::fromLatin1("DENN\xB5 UZ\xB5VIERKA"))) << last.toStdString();

  // Ten bytes and nothing after them.
  s.session.sim().faults().cutReplies(10);
  p.LastClick();
  EXPECT_EQ(p.output()->toPlainText(), "DOC00037");
  s.session.sim().faults().cutReplies(10);
  p.Info1Click();
  EXPECT_EQ(p.output()->toPlainText(), "INFO FM \n");
}

TEST(ClosingsOnSimulator, ShortReplyLeavesTheBoxAsItWas) {
  SimPage s;
  ClosingsPage& p = *s.page;
  p.output()->setPlainText("earlier report");
  // Nine bytes are too few where ten were enough above. The box keeps its earlier text and the
  // label shows the download error.
  s.session.sim().faults().cutReplies(9);
  p.LastClick();
  EXPECT_EQ(p.output()->toPlainText(), "earlier report");
  EXPECT_TRUE(WaitUntil([&] { return s.session.label.saw("Chyba stahovania!"); }));
}

TEST(ClosingsOnSimulator, ReportCommands) {
  SimPage s;
  ClosingsPage& p = *s.page;
  struct Case {
    std::function<void()> click;
    std::string bytes;
    std::string command;
  };
  const Case cases[] = {
      {[&] { p.Continuous1Click(); }, "\x1Bx", "ESC x"},
      {[&] { p.Last1Click(); }, "\x1B" "D", "ESC D"},
      {[&] { p.LastBill1Click(); }, "\x1B" "c", "ESC c"},
  };
  for (const Case& c : cases) {
    s.session.sim().clearLogs();
    c.click();
    // Each click sends exactly one command. The test waits until the simulator has seen it before
    // comparing the wire bytes.
    ASSERT_TRUE(s.session.sim().waitForCommand(c.command, std::chrono::seconds(3))) << c.command;
    EXPECT_EQ(s.sent(), c.bytes);
  }
  EXPECT_TRUE(WaitUntil([&] { return s.session.label.saw("Zápis v poriadku"); }));

  // The daily closing asks first; No sends nothing.
  s.session.sim().clearLogs();
  // The session's dialogs answer No to the confirmation, so nothing may be sent.
  s.session.dialogs.answer(kNo);
  p.DailyEscd1Click();
  EXPECT_EQ(s.sent(), "");
  ASSERT_FALSE(s.session.dialogs.asked().empty());
  EXPECT_EQ(s.session.dialogs.asked().back().text, "Vykonať dennú uzávierku?");
  EXPECT_EQ(s.session.dialogs.asked().back().buttons, unsigned{kYes | kNo});
  // With Yes the command goes out followed by the answer text.
  s.session.dialogs.answer(kYes);
  p.DailyEscd1Click();
  ASSERT_TRUE(s.session.sim().waitForCommand("ESC d Yes", std::chrono::seconds(3)));
  EXPECT_EQ(s.sent(), "\x1B" "dYes");
}

TEST(ClosingsOnSimulator, ClosingTheToolEndsTheMinuteAtOnce) {
  SimPage s;
  ClosingsPage& p = *s.page;
  // The full configured wait is used here, so only the stop can end it before 3000 ms.
  p.setCopyAnswerWait(kCopyAnswerWaitMs);
  s.session.sim().faults().setCopyAnswer(CopyAnswer::Silent);
  // The workers are stopped 300 ms in, while the silent module is still being waited on.
  QTimer::singleShot(300, &p, [&] { s.session.workers->StopAll(); });  // the exit sequence
  QElapsedTimer clock;
  clock.start();
  s.print();
  EXPECT_LT(clock.elapsed(), 3000);
  EXPECT_EQ(s.boxes("Doklad neexistuje"), 0u);  // a stopped wait is no answer
}
