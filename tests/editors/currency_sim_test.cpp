// "Mena" against the module simulator, and block 62 shared with "Displej".
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <algorithm>

#include "support/sim_page_host.h"
#include "editors/currency_page.h"
#include "editors/display_page.h"

TEST(CurrencyOnSimulator, ReadsTheSettingsAndWritesThemBack) {
  ConfigSimHost host;
  CurrencyPage page(host, &host.window);
  page.Reload();  // the module holds EUR, SKK and 30.126 ("030.1260" in its reply)
  EXPECT_EQ(page.activeCombo()->currentText(), "EUR");
  EXPECT_EQ(page.dualCombo()->currentText(), "SKK");
  EXPECT_EQ(page.rateEdit()->displayText(), "0030.1260");

  page.activeCombo()->setCurrentIndex(0);
  page.dualCombo()->setCurrentIndex(1);
  page.rateEdit()->setText("0031.5");  // unfilled digits go as "0"
  page.dualTextEdit()->setText("Cena v SKK:");
  host.session.sim().clearLogs();
  page.Save();
  EXPECT_NE(host.sentAfter("ESC + M").find("\x1B+M120031.5000\r"), std::string::npos);
  EXPECT_EQ(host.session.sim().commandLog().back(), "ESC + M 12 0031.5000");
  EXPECT_EQ(host.memory('E', 0x7C09, 12), std::string("Cena v SKK:\0", 12));

  page.Reload();
  EXPECT_EQ(page.rateEdit()->displayText(), "0031.5000");
}

// The module leaves ESC ! M unanswered: "Zapíš do FM" stays off and a save
// sends neither the block nor the start-up currencies.
TEST(CurrencyOnSimulator, AMissingCurrencyReplyKeepsThePageFromWriting) {
  ConfigSimHost host;
  CurrencyPage page(host, &host.window);
  host.session.sim().faults().setNoCurrencyAnswer(true);
  page.Reload();
  EXPECT_FALSE(page.currencyReadOnThisConnection());
  host.session.sim().clearLogs();
  page.Save();
  const auto log = host.session.sim().commandLog();
  EXPECT_TRUE(std::none_of(log.begin(), log.end(), [](const std::string& l) {
    return l.rfind("ESC S", 0) == 0 || l.rfind("ESC + M", 0) == 0;
  }));
  host.session.sim().faults().setNoCurrencyAnswer(false);
  page.Reload();
  EXPECT_TRUE(page.currencyReadOnThisConnection());
}

TEST(CurrencyOnSimulator, MenaThenDisplejKeepBothInBlock62) {
  ConfigSimHost host;
  CurrencyPage mena(host, &host.window);
  DisplayPage displej(host, &host.window);
  mena.Reload();
  displej.Reload();

  mena.dualTextEdit()->setText("Info:");
  mena.rateEdit()->setText("0030.1260");
  host.session.sim().clearLogs();
  mena.Save();
  EXPECT_NE(host.sentAfter("ESC + M").find("\x1B+M120030.1260\r"), std::string::npos);

  displej.textEdit(0)->setText("~27~A~12~");
  displej.Save();  // in the background
  ASSERT_TRUE(WaitUntil([&] { return host.memory('E', 0x7D00, 4) == "\x1B\x41\x0C\x03"; }));
  ASSERT_TRUE(WaitUntil([&] { return host.session.transfer.TransferDone.load(); }));
  EXPECT_EQ(host.memory('E', 0x7C09, 6), std::string("Info:\0", 6));
}

// "Mena" shown while another page's write holds the link: what the user types
// meanwhile survives the write's end (the page has no change flag of its own).
TEST(CurrencyOnSimulator, EditTypedWhileAWriteRunsSurvivesItsEnd) {
  ConfigSimHost host;
  CurrencyPage page(host, &host.window);
  host.window.show();
  page.Reload();
  host.session.sim().faults().setReplyDelay(std::chrono::milliseconds(150));  // a slow write
  host.session.transfer.TransferDone.store(false);
  host.services().writePackets->StartTransfer(0x1820, 0x1CF0);
  page.PageShown();  // the tab comes on top while the write runs
  ASSERT_TRUE(page.reloadPending());
  page.rateEdit()->setFocus();
  page.rateEdit()->setCursorPosition(0);
  QTest::keyClicks(page.rateEdit(), QStringLiteral("00315000"));
  const QString typed = page.rateEdit()->displayText();
  EXPECT_EQ(typed, QStringLiteral("0031.5000"));

  ASSERT_TRUE(WaitUntil([&] { return host.session.transfer.TransferDone.load(); }));
  host.session.sim().faults().setReplyDelay(std::chrono::milliseconds(0));
  ASSERT_TRUE(WaitUntil([&] { return !page.reloadPending(); }));
  host.session.sim().clearLogs();
  QCoreApplication::processEvents();  // a reload, had one been posted, runs here
  EXPECT_EQ(page.rateEdit()->displayText(), typed);
  EXPECT_FALSE(host.session.sim().waitForCommand("ESC ! M", std::chrono::milliseconds(200)));
}
