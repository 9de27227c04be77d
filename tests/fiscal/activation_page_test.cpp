// "AKTIVUJ FISKÁL" on the setup page: when the button is offered, the real
// "Aktivácia" dialog, and a picture of it.
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "fiscal/aktivuj_dlg.h"
#include "fiscal/setup_page.h"
#include "support/fake_page_host.h"
#include "support/fixed_clock.h"

namespace {

// Builds a SetupPage in a window on a fake host, in setup mode unless told otherwise, with a fixed
// clock. clock is declared before page, so it already exists when the page is built.
struct Rig {
  FakePageHost host;
  QWidget window;
  FixedClock clock{QDateTime(QDate(2026, 4, 3), QTime(9, 5))};
  std::unique_ptr<SetupPage> page;
  explicit Rig(bool setup = true) {
    host.setupMode = setup;
    host.window = &window;
    host.services().clock = &clock;
    page = std::make_unique<SetupPage>(host, &window);
  }
  // A module ready for activation.
  void fillModule(bool activated) {
    // Fills E with a serial at 416 and P with the tax code record at 52 and the header record at
    // 512 ending in 0x03. It also writes a logotype record at 2048 whose length bytes 0x00 0x02
    // give 2. When activated is true, it adds 0xAA 0x41 at 91.
    RamModule& m = host.module;
    m.fill('E', 416, std::string("VYR-0042\0", 9));
    m.fill('P', 52, std::string("\xAA" "88812345678901234\0", 19));
    if (activated) m.fill('P', 91, std::vector<uint8_t>{0xAA, 0x41});
    m.fill('P', 512, std::string("\xAA" "POTRAVINY U LIPY s.r.o.\r\nHlavn\xe1 12\r\n811 01 Bratislava\r\n"
                                 "DIC: 2020123456   IC DPH: SK2020123456 (riadok dlhsi ako doklad)\r\n\x03"));
    m.fill('P', 2048, std::vector<uint8_t>{0xAA, 0x00, 0x02, 0xFF, 0xFF});
  }
};

// The button is shown only in setup mode. It is enabled only after a reload finds a pending
// activation while connected.
TEST(ActivationButton, ShownInSetUpModeAndEnabledOnlyWhilePendingAndConnected) {
  {
    Rig r;
    r.window.show();
    EXPECT_TRUE(r.page->aktivujButton()->isVisibleTo(&r.window));
    EXPECT_EQ(r.page->aktivujButton()->accessibleName(), "AKTIVUJ FISKÁL");
    EXPECT_FALSE(r.page->aktivujButton()->isEnabled());  // nothing read yet

    r.fillModule(false);
    r.page->BtnSetupReloadClick();
    EXPECT_TRUE(r.page->aktivujButton()->isEnabled());
    // Losing the connection turns the button off at once, without a reload.
    r.host.setConnected(false);
    EXPECT_FALSE(r.page->aktivujButton()->isEnabled());
    r.host.setConnected(true);
    r.host.module.fill('P', 91, std::vector<uint8_t>{0xAA, 0x41});
    r.page->BtnSetupReloadClick();
    EXPECT_FALSE(r.page->aktivujButton()->isEnabled());  // activated meanwhile
  }
  {
    Rig r(/*setup=*/false);
    r.window.show();
    EXPECT_FALSE(r.page->aktivujButton()->isVisibleTo(&r.window));
  }
}

TEST(ActivationButton, ClickShowsTheDialogWithTheModulesTaxCodeAndHeader) {
  Rig r;
  r.fillModule(false);
  r.window.show();
  QString title, taxCode, header;
  bool wrapOff = false, bothBars = false, readOnly = false;
  QTimer poll;
  // The click runs a modal dialog whose loop blocks the test. This timer fires inside that loop
  // every 10 ms, reads the dialog and presses Cancel.
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* dlg = qobject_cast<AktivujDlg*>(QApplication::activeModalWidget());
    if (!dlg) return;
    title = dlg->windowTitle();
    taxCode = dlg->taxCodeLabel()->text();
    header = dlg->headerView()->toPlainText();
    readOnly = dlg->headerView()->isReadOnly();
    wrapOff = dlg->headerView()->lineWrapMode() == QPlainTextEdit::NoWrap;
    bothBars = dlg->headerView()->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn &&
               dlg->headerView()->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOn;
    dlg->cancelButton()->click();
  });
  poll.start(10);
  r.page->BtnSetupReloadClick();  // as showing the page does
  // Clearing the log after the reload leaves only what the click itself writes, so writes() shows
  // the effect of Cancel alone.
  r.host.module.clearLog();
  ASSERT_TRUE(r.page->aktivujButton()->isEnabled());
  r.page->aktivujButton()->click();
  poll.stop();

  EXPECT_EQ(title, "Aktivácia");
  EXPECT_EQ(taxCode, "88812345678901234");
  // The header's CR LF pairs read as line breaks, and the byte 0xE1 reads as á.
  EXPECT_TRUE(header.startsWith("POTRAVINY U LIPY s.r.o.\nHlavná 12\n")) << header.toStdString();
  EXPECT_TRUE(readOnly);
  EXPECT_TRUE(wrapOff);
  EXPECT_TRUE(bothBars);
  EXPECT_TRUE(r.host.module.writes().empty());  // Cancel: nothing written
  EXPECT_TRUE(r.host.dialogs.asked().empty());
}

// Written only when KR_SCREENSHOT_DIR names a folder.
TEST(ActivationScreenshot, Dialog) {
  const QString dir = qEnvironmentVariable("KR_SCREENSHOT_DIR");
  if (dir.isEmpty()) GTEST_SKIP() << "set KR_SCREENSHOT_DIR to write the picture";
  EnsureTestApp();
  AktivujDlg dlg;
  // The header is longer and wider than the view, and its escapes are left as written, so the
  // picture shows both scroll bars in use.
  dlg.setValues(QStringLiteral("88812345678901234"),
                QStringLiteral("~27~!~16~POTRAVINY U LIPY s.r.o.\nHlavná 12\n811 01 Bratislava\n"
                               "DIČ: 2020123456   IČ DPH: SK2020123456 (riadok dlhší ako doklad)\n"
                               "IČO: 35123456\nĎakujeme za nákup\n\n\n\n\nKoniec"));
  dlg.adjustSize();
  dlg.show();
  EXPECT_TRUE(dlg.grab().save(QDir(dir).filePath("aktivuj_dlg.png")));
}

}  // namespace
