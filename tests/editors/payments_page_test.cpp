// "Platidla": decoding the slots, the waited write and the change notice.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>

#include "editors/payments_page.h"
#include "editors/payments_fields.h"
#include "support/fake_page_host.h"
#include "editors/module_port_fixture.h"

namespace {

std::string str(const std::vector<uint8_t>& v) { return std::string(v.begin(), v.end()); }

class PaymentsPageTest : public ::testing::Test {
 protected:
  PaymentsPageTest() {
    // Fills 0x1970 to 0x1BCF as the module would hold it: "Platba n" in every name slot, two
    // currencies, the text "Sk" and flag 1.
    host.usePort(line.port);
    std::string e(0x1BD0 - 0x1970, '\0');
    auto put = [&](size_t address, const std::string& s) { e.replace(address - 0x1970, s.size(), s); };
    for (int n = 1; n <= 16; ++n) put(0x19C0 + 32 * (n - 1), "Platba " + std::to_string(n));
    put(0x1970, "EUR");
    put(0x1970 + 5 * 15, "ABCDE");  // no terminator inside the record
    put(0x1BC0, "Sk");
    e[0x1BCF - 0x1970] = 1;
    host.module.fill('E', 0x1970, e);
  }
  // Declared first, so the scripted line is built before the host and page and destroyed after
  // them.
  ScriptedModulePort line;
  FakePageHost host;
  PaymentsPage page{host};
};

TEST_F(PaymentsPageTest, ReloadShowsEverySlotAndClearsTheFlag) {
  page.Reload();
  EXPECT_EQ(page.payEdit(1)->text(), "Platba 1");
  EXPECT_EQ(page.payEdit(16)->text(), "Platba 16");
  EXPECT_EQ(page.currencyEdit(1)->text(), "EUR");
  EXPECT_EQ(page.currencyEdit(16)->text(), "ABCD");  // last byte forced to 0
  EXPECT_EQ(page.menaEdit()->text(), "Sk");
  EXPECT_TRUE(page.showPayCheck()->isChecked());
  EXPECT_FALSE(page.changed());

  // Captions, editability and visibility of the slots.
  for (int n = 1; n <= 5; ++n) EXPECT_TRUE(page.payEdit(n)->isReadOnly()) << n;
  EXPECT_FALSE(page.payEdit(6)->isReadOnly());
  EXPECT_FALSE(page.currencyEdit(10)->isHidden());
  EXPECT_TRUE(page.currencyEdit(11)->isHidden());
  EXPECT_FALSE(page.payEdit(14)->isHidden());
  EXPECT_TRUE(page.payEdit(15)->isHidden());
  EXPECT_TRUE(page.menaEdit()->isHidden());
  EXPECT_EQ(page.payEdit(11)->accessibleName(), "Vklad");
  EXPECT_EQ(page.payEdit(10)->accessibleName(), "10.Platidlo");
  // Typing limits match the record sizes less the terminator: 31 of 32 and 4 of 5.
  EXPECT_EQ(page.payEdit(6)->maxLength(), 31);
  EXPECT_EQ(page.currencyEdit(6)->maxLength(), 4);

  // A stored 2 leaves the check box as it was.
  host.module.fill('E', 0x1BCF, std::string("\x02"));
  page.showPayCheck()->setChecked(false);
  page.Reload();
  EXPECT_FALSE(page.showPayCheck()->isChecked());
}

TEST_F(PaymentsPageTest, SaveWritesTheRangeThenTellsTheModule) {
  page.Reload();
  page.payEdit(6)->setText(QString(31, QChar('N')));
  page.currencyEdit(2)->setText("Kč");
  page.showPayCheck()->setChecked(false);
  // Any edit sets the change flag, and a successful save clears it.
  EXPECT_TRUE(page.changed());
  page.Save();
  EXPECT_FALSE(page.changed());
  EXPECT_EQ(str(host.module.bytes('E', 0x19C0 + 5 * 32, 32)), std::string(31, 'N') + '\0');
  // Currency 2 starts at 0x1975; "Kč" is stored as K, 0xE8 and a terminator.
  EXPECT_EQ(str(host.module.bytes('E', 0x1975, 3)), std::string("K\xE8\0", 3));
  EXPECT_EQ(host.module.bytes('E', 0x1BCF, 1)[0], 0);
  // Only after the range is written does the page send ESC l Platidla CR over the serial line.
  EXPECT_TRUE(line.receivedText("\x1BlPlatidla\r"));
}

TEST_F(PaymentsPageTest, FailedWriteSendsNoNoticeAndKeepsTheFlag) {
  page.Reload();
  page.payEdit(7)->setText("Karta");
  // The fake module fails a write here, so the page sends no notice on the line and keeps the
  // change flag.
  host.module.failAt(0x1800);
  page.Save();
  EXPECT_TRUE(page.changed());
  EXPECT_TRUE(host.statusShowed("! Chyba zápisu !"));
  EXPECT_FALSE(line.peer.WaitReceived(1, std::chrono::milliseconds(100)));
}

TEST_F(PaymentsPageTest, CharacterOutsideTheCodePageSendsNothing) {
  page.Reload();
  host.module.clearLog();
  // This text has characters the page cannot encode, so it reports a bad command, writes nothing
  // and stays changed.
  page.payEdit(7)->setText(QStringLiteral("Karta €uro ✓"));
  page.Save();
  EXPECT_TRUE(host.statusShowed("Nesprávny príkaz !"));
  EXPECT_TRUE(host.module.writes().empty());
  EXPECT_TRUE(page.changed());
}

}  // namespace
