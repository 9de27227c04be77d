// "Mena": the dual text from the image, the currencies and the rate by command.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>

#include "editors/currency_page.h"
#include "editors/module_port_fixture.h"
#include "support/fake_page_host.h"

namespace {

std::string str(const std::vector<uint8_t>& v) { return std::string(v.begin(), v.end()); }

class CurrencyPageTest : public ::testing::Test {
 protected:
  // The constructor body runs after line, host and page are all built, so the page gets the port
  // and the image through the host only when it reloads or saves.
  CurrencyPageTest() {
    host.usePort(line.port);
    // The dual text with its terminating zero at 0x7C09; Reload shows it without the zero.
    host.module.fill('E', 0x7C09, std::string("Info cena:\0", 11));
  }
  ScriptedModulePort line;
  FakePageHost host;
  CurrencyPage page{host};
};

TEST_F(CurrencyPageTest, ReloadTakesTheTextFromTheImageAndTheRestFromTheReply) {
  // Active code 2 and dual code 1 show as SKK and EUR, and the rate "030.1260" gets a leading zero
  // to fill four integer digits.
  line.reply("\x1B!M", ScriptedModulePort::framed("21030.1260\r"));
  page.Reload();
  EXPECT_EQ(page.dualTextEdit()->text(), "Info cena:");
  EXPECT_EQ(page.activeCombo()->currentText(), "SKK");
  EXPECT_EQ(page.dualCombo()->currentText(), "EUR");
  EXPECT_EQ(page.rateEdit()->displayText(), "0030.1260");
  EXPECT_TRUE(host.statusShowed("Stahovanie dokončené"));

  // Code 9 is not listed, so the dual combo gains an extra entry for it.
  line.reply("\x1B!M", ScriptedModulePort::framed("391234.5678\r"));
  page.Reload();
  EXPECT_EQ(page.activeCombo()->currentText(), "CZK");
  EXPECT_EQ(page.dualCombo()->currentText(), "kód 9");  // shown as it came
  EXPECT_EQ(page.rateEdit()->displayText(), "1234.5678");

  // ... and sent back as it came; a listed code again drops the extra entry.
  line.peer.ClearReceived();
  // The unlisted code 9 and the rate go out as they were read.
  page.Save();
  EXPECT_TRUE(line.receivedText("\x1B+M391234.5678\r"));
  line.reply("\x1B!M", ScriptedModulePort::framed("21030.1260\r"));
  page.Reload();
  EXPECT_EQ(page.dualCombo()->currentText(), "EUR");
  // Six entries again, without the extra one.
  EXPECT_EQ(page.dualCombo()->count(), 6);
}

// The block alone does not make the page read: without the module's reply a
// save would send the start-up values.
TEST_F(CurrencyPageTest, NoSaveWithoutTheCurrencyReply) {
  // No ESC ! M reply is scripted, so only the block read succeeds.
  page.Reload();  // the block comes, the reply does not
  EXPECT_TRUE(host.statusShowed("Chyba stahovania!"));
  EXPECT_FALSE(page.currencyReadOnThisConnection());
  line.peer.ClearReceived();
  host.module.clearLog();
  page.Save();
  EXPECT_TRUE(host.module.writes().empty());
  EXPECT_FALSE(line.peer.WaitReceived(1, std::chrono::milliseconds(100)));
}

TEST_F(CurrencyPageTest, BrokenRepliesChangeNoSetting) {
  // Known values are set first, so any part of a bad reply that got applied would show up as a
  // change.
  page.activeCombo()->setCurrentIndex(4);
  page.rateEdit()->setText("0001.0000");
  for (const std::string& bad : {std::string(),                               // silence
                                 std::string("\x00", 1),                      // one length byte
                                 std::string("\x00\x0B" "21030", 7),          // cut short
                                 std::string("\x08\x00", 2)}) {               // absurd length
    line.reply("\x1B!M", bad);
    page.Reload();
    EXPECT_EQ(page.activeCombo()->currentIndex(), 4);
    EXPECT_EQ(page.rateEdit()->displayText(), "0001.0000");
  }
  EXPECT_TRUE(host.statusShowed("Chyba stahovania!"));
}

TEST_F(CurrencyPageTest, StaleInputIsNotTakenForTheReply) {
  line.reply("\x1B!M", ScriptedModulePort::framed("21030.1260\r"));
  // A whole framed message is waiting before Reload; taken as the reply, it would give codes 6 and
  // 1 and no rate.
  line.peer.Send(std::string("\x00\x02" "61", 4));  // left over from an earlier exchange
  // All 4 bytes must be waiting when Reload starts, or the test proves nothing.
  ASSERT_TRUE(WaitUntil([&] { return line.port.InputCount() == 4; }));
  page.Reload();
  EXPECT_EQ(page.activeCombo()->currentText(), "SKK");
  EXPECT_EQ(page.rateEdit()->displayText(), "0030.1260");
}

TEST_F(CurrencyPageTest, SaveWritesBlock62ThenSendsTheSettings) {
  line.reply("\x1B!M", ScriptedModulePort::framed("11000.0000\r"));
  page.Reload();
  page.activeCombo()->setCurrentIndex(0);  // EUR
  page.dualCombo()->setCurrentIndex(1);    // SKK
  page.rateEdit()->setText("30.126");
  page.rateEdit()->setText("0030.1260");
  page.dualTextEdit()->setText("Informacna cena:");
  line.peer.ClearReceived();
  host.module.clearLog();
  // Index 0 (EUR) goes out as code 1 and index 1 (SKK) as code 2, after the block at 0x7C00 is
  // written.
  page.Save();
  EXPECT_EQ(host.module.writes(), std::vector<uint32_t>{0x7C00});
  EXPECT_EQ(str(host.module.bytes('E', 0x7C09, 17)), std::string("Informacna cena:\0", 17));
  EXPECT_TRUE(line.receivedText("\x1B+M120030.1260\r"));
  EXPECT_TRUE(host.statusShowed("Zápis v poriadku"));
}

TEST_F(CurrencyPageTest, FailedWriteSendsNoCommand) {
  line.reply("\x1B!M", ScriptedModulePort::framed("11000.0000\r"));
  page.Reload();
  line.peer.ClearReceived();
  // The command is sent only after the block write, so when the block write fails nothing reaches
  // the line.
  host.module.failAt(0x7C00);
  page.Save();
  EXPECT_TRUE(host.statusShowed("! Chyba zápisu !"));
  EXPECT_FALSE(line.peer.WaitReceived(1, std::chrono::milliseconds(100)));
}

TEST_F(CurrencyPageTest, CtrlDDoesNothingHere) {
  // There is a defaults button, but Ctrl+D is not tied to it.
  EXPECT_EQ(page.shortcutButton(PageShortcut::Defaults), nullptr);
  EXPECT_NE(page.shortcutButton(PageShortcut::Reload), nullptr);
  EXPECT_NE(page.shortcutButton(PageShortcut::Save), nullptr);
  EXPECT_NE(page.defaultsButton(), nullptr);
}

}  // namespace
