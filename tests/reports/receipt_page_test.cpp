// "Doklad" without a module: the rules of its fields and buttons.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QTabWidget>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>

#include "reports/receipt_page.h"
#include "support/fake_page_host.h"

namespace {

// Fixture shared by every test here: each test builds its page on its own FakePageHost, and the
// constructor makes sure a Qt application exists before any widget is created.
class ReceiptPageRules : public ::testing::Test {
 protected:
  ReceiptPageRules() { EnsureTestApp(); }
  // The price test sets the default locale process-wide, so it is put back to C after every test;
  // the other tests expect a point as the decimal separator.
  void TearDown() override { QLocale::setDefault(QLocale::c()); }
  FakePageHost host;
};

TEST_F(ReceiptPageRules, StartsWithItsDefaults) {
  ReceiptPage page(host);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(page.vatLabel(i)->text(), QString::number(i + 1));
    EXPECT_FALSE(page.kindBox(i)->isEnabled());
    EXPECT_EQ(page.kindBox(i)->currentIndex(), -1);
  }
  EXPECT_EQ(page.copiesEdit()->text(), "1");
  EXPECT_EQ(page.sumLabel()->text(), "");
  EXPECT_EQ(page.currencyLabel(0)->text(), "Sk");
  EXPECT_FALSE(page.depositButton()->isEnabled());
  EXPECT_FALSE(page.withdrawalButton()->isEnabled());
}

// Traced with a decimal comma: 3,456 rounds to 3,46; row 2 at -1 becomes -1,00 and its kind box
// turns on, so the sum is 3,46 - 1,00 = 2,46; row 2 raised to 2 gives 3,46 + 2,00 = 5,46 and its
// kind is cleared again.
TEST_F(ReceiptPageRules, PriceExitNormalisesSetsTheKindAndSums) {
  QLocale::setDefault(QLocale(QLocale::Slovak, QLocale::Slovakia));  // decimal comma
  ReceiptPage page(host);
  page.priceEdit(0)->setText("3,456");
  page.EditPriceExit(0);
  EXPECT_EQ(page.priceEdit(0)->text(), "3,46");
  EXPECT_FALSE(page.kindBox(0)->isEnabled());

  page.priceEdit(2)->setText("-1");
  page.EditPriceExit(2);
  EXPECT_EQ(page.priceEdit(2)->text(), "-1,00");
  EXPECT_TRUE(page.kindBox(2)->isEnabled());
  EXPECT_EQ(page.kindBox(2)->currentText(), QString::fromUtf8("Vrátenie"));
  EXPECT_EQ(page.sumLabel()->text(), "2,46");
  EXPECT_EQ(page.sumLabel()->accessibleName(), "2,46");

  // EditPriceExit leaves an already chosen kind alone instead of putting back the one it picks for
  // a fresh negative price.
  page.kindBox(2)->setCurrentIndex(3);  // a chosen kind stays while the price stays negative
  page.priceEdit(2)->setText("-2");
  page.EditPriceExit(2);
  EXPECT_EQ(page.kindBox(2)->currentText(), "Storno");

  page.priceEdit(2)->setText("2");
  page.EditPriceExit(2);
  EXPECT_FALSE(page.kindBox(2)->isEnabled());
  EXPECT_EQ(page.kindBox(2)->currentIndex(), -1);
  EXPECT_EQ(page.sumLabel()->text(), "5,46");

  page.priceEdit(0)->setText("3.5");  // a point is not this user's separator
  page.EditPriceExit(0);
  // A rejected price stays as typed and does not count, so the sum keeps its last valid value.
  EXPECT_EQ(page.priceEdit(0)->text(), "3.5");
  EXPECT_EQ(page.sumLabel()->text(), "5,46");
  EXPECT_TRUE(host.statusShowed("Nesprávny príkaz !"));
}

// The two cash buttons are decided only inside EditPaimExit: a change of connection alone neither
// enables nor disables them, as the checks after each setConnected call show.
TEST_F(ReceiptPageRules, APaymentEnablesDepositAndWithdrawalOnlyWhileConnected) {
  ReceiptPage page(host);
  host.setConnected(false);
  page.paymentEdit(4)->setText("7");
  page.EditPaimExit(4);
  // With the default C locale the payment is shown with a point and two decimals.
  EXPECT_EQ(page.paymentEdit(4)->text(), "7.00");
  EXPECT_FALSE(page.depositButton()->isEnabled());

  host.setConnected(true);
  EXPECT_FALSE(page.depositButton()->isEnabled());  // no amount entered while connected yet
  page.EditPaimExit(4);
  EXPECT_TRUE(page.depositButton()->isEnabled());
  EXPECT_TRUE(page.withdrawalButton()->isEnabled());

  host.setConnected(false);
  host.setConnected(true);
  EXPECT_TRUE(page.depositButton()->isEnabled());  // nothing on the page takes them back

  page.paymentEdit(5)->setText("x");
  page.EditPaimExit(5);
  // An unreadable payment is left as typed and only a status message reports it.
  EXPECT_EQ(page.paymentEdit(5)->text(), "x");
  EXPECT_TRUE(host.statusShowed("Nesprávny príkaz !"));
}

TEST_F(ReceiptPageRules, AJobThatCannotRunIsReportedNotLeftPending) {
  ReceiptPage page(host);  // the fake host has no serial line: every job fails at once
  host.setConnected(true);
  page.printButton()->click();
  // A failed job must clear the printing flag and turn the print button back on, so the user can
  // try again.
  EXPECT_FALSE(page.printing());
  EXPECT_TRUE(host.statusShowed("Chyba tlače dokladu"));
  EXPECT_TRUE(page.printButton()->isEnabled());
}

// A composed receipt at the main window's size, for a look by eye: written
// only when KR_SCREENSHOT_DIR names a folder.
TEST_F(ReceiptPageRules, ScreenshotOfAComposedReceipt) {
  const QString dir = qEnvironmentVariable("KR_SCREENSHOT_DIR");
  if (dir.isEmpty()) GTEST_SKIP() << "set KR_SCREENSHOT_DIR to write the picture";
  host.module.fill('P', 0x0C00, std::vector<uint8_t>{0xAA, 20, 10, 5, 0, 0});
  // A block of zeros with ten currency names in five-byte slots (slot j starts at 5 * j, three
  // letters each) and a payment name at offset 0x50.
  std::string labels(0x250, '\0');
  const char* currencies[] = {"EUR", "EUR", "EUR", "EUR", "EUR", "EUR", "EUR", "EUR", "CZK", "USD"};
  for (int j = 0; j < 10; ++j) labels.replace(5 * j, 3, currencies[j]);
  labels.replace(0x50, 8, "Hotovost");
  host.module.fill('E', 0x1970, labels);

  QTabWidget window;
  // After addTab the tab widget owns the page, so it is created with new and not deleted here.
  auto* page = new ReceiptPage(host);
  window.addTab(page, QStringLiteral("Doklad"));
  window.resize(1000, 640);
  window.show();
  host.setConnected(true);
  // Reload runs after connecting so the labels are read from the filled module image.
  page->Reload();
  const char* texts[] = {"Chlieb", "Mlieko 1,5 %", "", "Zľava vernostná", "Voda"};
  const char* prices[] = {"1.2", "0.89", "", "-0.5", "0.6"};
  for (int i = 0; i < 5; ++i) {
    page->itemEdit(i)->setText(QString::fromUtf8(texts[i]));
    page->priceEdit(i)->setText(prices[i]);
    page->EditPriceExit(i);
  }
  // Row 3 holds the negative price, so its kind box is enabled and a kind can be chosen.
  page->kindBox(3)->setCurrentIndex(1);
  page->paymentEdit(0)->setText("2.19");
  page->EditPaimExit(0);
  page->copiesEdit()->setText("2");
  // save returns false when the folder cannot be written, which fails the test.
  EXPECT_TRUE(window.grab().save(QDir(dir).filePath("doklad.png")));
}

}  // namespace
