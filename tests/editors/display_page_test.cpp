// "Displej": escape texts into block 62, "Načítať" from the settings lists.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include "editors/currency_page.h"
#include "editors/display_page.h"
#include "editors/module_port_fixture.h"
#include "support/fake_page_host.h"

namespace {

std::string str(const std::vector<uint8_t>& v) { return std::string(v.begin(), v.end()); }

// Two named configurations, each list giving one text per field by index; the image starts with
// field 0, field 3 "Spolu" and flag 1.
class DisplayPageTest : public ::testing::Test {
 protected:
  DisplayPageTest() {
    host.displayConfigs.names = {"VFD 2x20", "LCD"};
    host.displayConfigs.inicializacia = {"~27~@", "~12~"};
    host.displayConfigs.identifikacia = {"~27~I", "ID"};
    host.displayConfigs.prvySkok = {"~11~", "~27~H"};
    host.displayConfigs.druhySkok = {"MEDZISUCET", "SUMA"};
    host.module.fill('E', 0x7D00, std::string("\x1B@\x03"));
    host.module.fill('E', 0x7D30, std::string("Spolu\x03"));
    host.module.fill('E', 0x7D50, std::string("\x01"));
  }
  FakePageHost host;
  DisplayPage page{host};
};

TEST_F(DisplayPageTest, ReloadShowsEscapesAndTheFlag) {
  // Sixteen 0x1F bytes with no ETX: each is shown as the four characters "~31~", 64 in all, past
  // the 50-character limit.
  host.module.fill('E', 0x7D10, std::string(16, '\x1F'));  // no terminator, every byte an escape
  page.Reload();
  EXPECT_EQ(page.textEdit(0)->text(), "~27~@");
  EXPECT_EQ(page.textEdit(1)->text().size(), 16 * 4) << "shown whole, beyond the typing limit";
  EXPECT_EQ(page.textEdit(3)->text(), "Spolu");
  EXPECT_TRUE(page.readyCheck()->isChecked());
  EXPECT_FALSE(page.changed());
  EXPECT_EQ(page.textEdit(0)->maxLength(), 50);
  page.textEdit(2)->setText("~11~");
  // Field 1 is not edited, so its full 16-byte record is written back unchanged, while field 2's
  // "~11~" becomes 0x0B and an ETX.
  page.Save();  // the record the module filled to the brim goes back as it was
  ASSERT_TRUE(host.waitTransferIdle());
  EXPECT_EQ(str(host.module.bytes('E', 0x7D10, 16)), std::string(16, '\x1F'));
  EXPECT_EQ(str(host.module.bytes('E', 0x7D20, 2)), "\x0B\x03");

  // Flag 2 is neither on nor off, so the check box keeps its last state.
  host.module.fill('E', 0x7D50, std::string("\x02"));
  page.Reload();
  EXPECT_TRUE(page.readyCheck()->isChecked()) << "2 leaves the check box";
}

TEST_F(DisplayPageTest, SaveStoresTheRecordsInTheBackground) {
  page.Reload();
  page.textEdit(0)->setText("~27~A~12~");
  page.textEdit(3)->setText(QString(40, QChar('x')));
  page.readyCheck()->setChecked(false);
  EXPECT_TRUE(page.changed());
  host.module.clearLog();
  // The 32-byte record takes at most 31 text bytes plus the ETX; the save is refused as a whole
  // and the change flag stays set.
  page.Save();  // 40 bytes do not fit 32: refused, not cut
  EXPECT_TRUE(host.statusShowed("Text je príliš dlhý: 40 bajtov, pole pojme najviac 31. Nič sa nezapísalo."));
  EXPECT_TRUE(host.module.writes().empty());
  EXPECT_TRUE(page.changed());

  page.textEdit(3)->setText(QString(31, QChar('x')));
  page.Save();
  EXPECT_FALSE(page.changed());
  ASSERT_TRUE(host.waitTransferIdle());
  // The escapes are packed and saved in the background, so the test waits for the transfer before
  // checking.
  EXPECT_EQ(str(host.module.bytes('E', 0x7D00, 4)), "\x1B\x41\x0C\x03");
  EXPECT_EQ(str(host.module.bytes('E', 0x7D30, 32)), std::string(31, 'x') + "\x03");
  // The cleared check box is stored as 0.
  EXPECT_EQ(host.module.bytes('E', 0x7D50, 1)[0], 0);
}

TEST_F(DisplayPageTest, MalformedEscapeSendsNothing) {
  page.Reload();
  host.module.clearLog();
  // The closing tilde is missing, so the whole save is refused.
  page.textEdit(1)->setText("~27");
  page.Save();
  EXPECT_TRUE(host.statusShowed("Nesprávny príkaz !"));
  EXPECT_TRUE(host.module.writes().empty());
  EXPECT_TRUE(page.changed());
}

TEST_F(DisplayPageTest, LoadConfigurationFillsTheFieldsAndMarksThePage) {
  // PageShown fills the combo from the configuration names and selects the first.
  page.PageShown();
  ASSERT_EQ(page.configCombo()->count(), 2);
  EXPECT_EQ(page.configCombo()->currentIndex(), 0);
  page.configCombo()->setCurrentIndex(1);
  page.readyCheck()->setChecked(true);
  // Configuration 1 ("LCD") fills all four fields from index 1 of each list and leaves the check
  // box; the page is marked changed without any question.
  page.LoadConfiguration();
  EXPECT_EQ(page.textEdit(0)->text(), "~12~");
  EXPECT_EQ(page.textEdit(1)->text(), "ID");
  EXPECT_EQ(page.textEdit(2)->text(), "~27~H");
  EXPECT_EQ(page.textEdit(3)->text(), "SUMA");
  EXPECT_TRUE(page.readyCheck()->isChecked());
  EXPECT_TRUE(page.changed());
  EXPECT_TRUE(page.leavePromptDue());
  EXPECT_TRUE(host.dialogs.asked().empty());

  // With no configurations, PageShown leaves nothing selected and LoadConfiguration shows an error
  // dialog instead of clearing fields.
  host.displayConfigs = {};
  page.PageShown();
  EXPECT_EQ(page.configCombo()->currentIndex(), -1);
  page.textEdit(3)->setText("SUMA");
  page.LoadConfiguration();
  ASSERT_EQ(host.dialogs.asked().size(), 1u);
  EXPECT_EQ(host.dialogs.asked()[0].icon, DialogIcon::Error);
  EXPECT_EQ(page.textEdit(3)->text(), "SUMA");
}

// Both pages write block 62 from the same image, so neither undoes the other.
TEST(DisplayAndCurrency, WritingMenaThenDisplejKeepsBoth) {
  ScriptedModulePort line;
  FakePageHost host;
  host.usePort(line.port);
  // The reply gives codes 1 and 2, so the page counts as read and Save is allowed.
  line.reply("\x1B!M", ScriptedModulePort::framed("12030.1260\r"));
  CurrencyPage mena(host);
  DisplayPage displej(host);
  mena.Reload();
  displej.Reload();
  mena.dualTextEdit()->setText("Cena v SKK:");
  mena.Save();
  displej.textEdit(0)->setText("~27~A~12~");
  displej.Save();
  ASSERT_TRUE(host.waitTransferIdle());
  EXPECT_EQ(str(host.module.bytes('E', 0x7C09, 12)), std::string("Cena v SKK:\0", 12));
  EXPECT_EQ(str(host.module.bytes('E', 0x7D00, 4)), "\x1B\x41\x0C\x03");
}

}  // namespace
