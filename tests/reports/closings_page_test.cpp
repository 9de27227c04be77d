// "Uzávierky" as a person sees and uses it, without a module.
#include <gtest/gtest.h>

#include <QAction>
#include <QCalendarWidget>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "reports/closings_page.h"
#include "support/fake_page_host.h"
#include "support/fixed_clock.h"
#include "support/fixed_width.h"

namespace {

// The fixed clock goes into the host's services before the page is built. The defaults checked
// below are that clock's date, 5 March 2010.
struct PageFixture {
  PageFixture() {
    EnsureTestApp();
    host.services().clock = &clock;
    page = std::make_unique<ClosingsPage>(host);
    page->show();
    // The link controls start enabled, because the print button and the report menu follow the
    // link state, as PrintAndMenuFollowTheConnection shows.
    host.EnableLinkControls();
  }
  FixedClock clock{QDateTime(QDate(2010, 3, 5), QTime(10, 0))};
  FakePageHost host;
  std::unique_ptr<ClosingsPage> page;
};

// Separators become "-", so an expected list shows where each one falls.
std::vector<QString> menuTexts(const QMenu* menu) {
  std::vector<QString> texts;
  for (const QAction* a : menu->actions()) texts.push_back(a->isSeparator() ? QStringLiteral("-") : a->text());
  return texts;
}

}  // namespace

TEST(ClosingsPage, ControlsAndDefaults) {
  PageFixture f;
  ClosingsPage& p = *f.page;
  EXPECT_EQ(p.calendar()->selectedDate(), QDate(2010, 3, 5));
  EXPECT_EQ(p.printButton()->text(), "Tlač");
  EXPECT_TRUE(p.kindButton(CopyKind::Doklad)->isChecked());
  EXPECT_TRUE(p.modeButton(IntervalMode::ByDate)->isChecked());
  EXPECT_EQ(p.dokladEdit()->text(), "1");
  EXPECT_EQ(p.blduEdit()->text(), "0");
  EXPECT_EQ(p.kduEdit()->text(), "1");
  // displayText is what the masked date field shows, with its dots.
  EXPECT_EQ(p.odEdit()->displayText(), "05.03.2010");
  EXPECT_EQ(p.doEdit()->displayText(), "05.03.2010");
  EXPECT_EQ(p.dokladEdit()->toolTip(),
            "Zadajte cislo blocku.  Ak chcete vytlacit vsetky doklady za den zadajte cislo 9999");
  EXPECT_EQ(p.blduEdit()->toolTip(), "Cislo dennej uzavierky, v ktorej je zaradeny doklad");
  EXPECT_EQ(p.kduEdit()->toolTip(), "Zadajte cislo Dennej uzavierky");
  EXPECT_EQ(p.odEdit()->toolTip(), "Zadajte udaje pre intervalovu uzavierku");
  // All three fields are capped at four characters, which FieldFilters relies on when extra typing
  // is cut off.
  for (QLineEdit* e : {p.dokladEdit(), p.blduEdit(), p.kduEdit()}) EXPECT_EQ(e->maxLength(), 4);
  EXPECT_EQ(p.odLabel()->buddy(), p.odEdit());
  EXPECT_EQ(p.doLabel()->buddy(), p.doEdit());

  EXPECT_TRUE(p.output()->isReadOnly());
  EXPECT_EQ(p.output()->lineWrapMode(), QPlainTextEdit::NoWrap);
  EXPECT_TRUE(DrawsFixedWidth(*p.output()));
  EXPECT_EQ(menuTexts(p.reportMenu()),
            (std::vector<QString>{"Info <ESC>I", "Posledný doklad <ESC>Q", "-", "Denná uzávierka",
                                  "Priebežná uzávierka (X)", "-", "Posledná denná", "Posledný bloček"}));
  EXPECT_EQ(p.calendar()->contextMenuPolicy(), Qt::ActionsContextMenu);
  EXPECT_EQ(p.calendar()->actions(), (QList<QAction*>{p.toOdAction(), p.toDoAction()}));
  EXPECT_EQ(p.toOdAction()->text(), "Preniest do kolonky <Od>");
  EXPECT_EQ(p.toDoAction()->text(), "Preniest do kolonky <Do>");

  // The calendar date is what a request carries.
  p.calendar()->setSelectedDate(QDate(2011, 12, 31));
  p.kduEdit()->setText("7");
  p.kindButton(CopyKind::Denna)->click();
  // The request takes its date from the calendar, not from the interval bounds: kind Denna with 31
  // December 2011 and kdu 7 gives ESC, CD, 20111231, 7 and CR.
  EXPECT_EQ(BuildCopyRequest(p.copyFields()).bytes, "\x1B" "CD201112317\r");
}

TEST(ClosingsPage, KindDecidesWhichFieldsAreOpen) {
  PageFixture f;
  ClosingsPage& p = *f.page;
  // The kinds are clicked alternately interval and non-interval, so each pass checks a switch in
  // both directions.
  for (CopyKind kind : {CopyKind::IntervalDetail, CopyKind::Doklad, CopyKind::IntervalSummary, CopyKind::Denna}) {
    p.kindButton(kind)->click();
    const bool interval = kind == CopyKind::IntervalDetail || kind == CopyKind::IntervalSummary;
    for (QWidget* w : std::initializer_list<QWidget*>{p.odEdit(), p.doEdit(), p.odLabel(), p.doLabel(), p.modeGroup()})
      EXPECT_EQ(w->isEnabled(), interval) << w->objectName().toStdString();
    for (QWidget* w : std::initializer_list<QWidget*>{p.dokladEdit(), p.blduEdit(), p.kduEdit()})
      EXPECT_EQ(w->isEnabled(), !interval) << w->objectName().toStdString();
  }
}

TEST(ClosingsPage, ModeSwitchReplacesTheBoundsAndTheCalendarFillsThemInDateModeOnly) {
  PageFixture f;
  ClosingsPage& p = *f.page;
  p.kindButton(CopyKind::IntervalDetail)->click();
  p.calendar()->setSelectedDate(QDate(2010, 2, 1));
  p.odEdit()->setText("17.01.2009");

  // Switching to number mode throws away the typed date 17.01.2009 and sets both bounds to 0001.
  p.modeButton(IntervalMode::ByNumber)->click();
  EXPECT_EQ(p.odEdit()->text(), "0001");
  EXPECT_EQ(p.doEdit()->text(), "0001");
  p.doEdit()->clear();
  p.doEdit()->setFocus();
  QTest::keyClicks(p.doEdit(), "00a12");  // the number mask takes digits only
  EXPECT_EQ(p.doEdit()->text(), "0012");
  // In number mode the calendar actions are disabled, so a trigger leaves od as it was.
  p.toOdAction()->trigger();  // nothing in number mode
  EXPECT_FALSE(p.toOdAction()->isEnabled());
  EXPECT_EQ(p.odEdit()->text(), "0001");
  // Detail by numbers sends the bounds as whole numbers, with 0001 and 0012 going out as 1 and 12,
  // each followed by CR.
  EXPECT_EQ(BuildCopyRequest(p.copyFields()).bytes, "\x1B" "XP1\r12\r");

  // Switching back refills both bounds from the calendar date 01.02.2010 rather than restoring the
  // earlier text.
  p.modeButton(IntervalMode::ByDate)->click();
  EXPECT_EQ(p.odEdit()->displayText(), "01.02.2010");
  EXPECT_EQ(p.doEdit()->displayText(), "01.02.2010");
  p.calendar()->setSelectedDate(QDate(2010, 2, 28));
  p.toDoAction()->trigger();
  EXPECT_EQ(p.doEdit()->displayText(), "28.02.2010");
  EXPECT_EQ(p.odEdit()->displayText(), "01.02.2010");
  p.kindButton(CopyKind::IntervalSummary)->click();
  // Changing the kind keeps the bounds, so only the command letters change to XD.
  EXPECT_EQ(BuildCopyRequest(p.copyFields()).bytes, "\x1B" "XD20100201\r20100228\r");
}

TEST(ClosingsPage, FieldFilters) {
  PageFixture f;
  ClosingsPage& p = *f.page;
  QLineEdit* doklad = p.dokladEdit();
  doklad->setFocus();
  // The doklad field starts as "1", and the cursor is moved to its end so typing appends.
  doklad->end(false);
  // Only the digit of "2x/" is taken, which gives "12".
  QTest::keyClicks(doklad, "2x/");
  EXPECT_EQ(doklad->text(), "12");
  QTest::keyClick(doklad, Qt::Key_Backspace);  // corrects a digit as in any field
  QTest::keyClicks(doklad, "5");
  EXPECT_EQ(doklad->text(), "15");
  QTest::keyClicks(doklad, "999");
  // The four-character cap stops at 1599, so the last 9 is dropped.
  EXPECT_EQ(doklad->text(), "1599");

  p.blduEdit()->clear();
  QTest::keyClicks(p.blduEdit(), "ab12c");
  // These fields take letters and digits and upper-case the letters. The fifth character c is cut
  // by the cap.
  EXPECT_EQ(p.blduEdit()->text(), "AB12");
  p.kduEdit()->clear();
  QTest::keyClicks(p.kduEdit(), "x1");
  EXPECT_EQ(p.kduEdit()->text(), "X1");
}

TEST(ClosingsPage, PrintAndMenuFollowTheConnection) {
  PageFixture f;
  ClosingsPage& p = *f.page;
  // Disabling the link must disable both the print button and the report menu.
  f.host.DisableLinkControls();
  EXPECT_FALSE(p.printButton()->isEnabled());
  EXPECT_FALSE(p.reportMenu()->isEnabled());
  // Without the link the box opens no menu.
  emit p.output()->customContextMenuRequested(QPoint(5, 5));
  // Events are processed so that a menu queued by the request would have shown before the check.
  QCoreApplication::processEvents();
  EXPECT_FALSE(p.reportMenu()->isVisible());

  f.host.EnableLinkControls();
  EXPECT_TRUE(p.printButton()->isEnabled());
  EXPECT_TRUE(p.reportMenu()->isEnabled());
  emit p.output()->customContextMenuRequested(QPoint(5, 5));
  // The popup may appear only after the event loop runs, hence the wait. It is closed afterwards
  // so it does not stay open.
  EXPECT_TRUE(WaitUntil([&] { return p.reportMenu()->isVisible(); }));
  p.reportMenu()->close();
}

TEST(ClosingsPage, BadFieldsAreRefusedWithoutSending) {
  PageFixture f;
  ClosingsPage& p = *f.page;
  p.blduEdit()->setText("A");
  p.printButton()->click();
  // A bldu text that is not a whole number stops the print with one KR5100 box quoting the text,
  // and the button stays usable.
  ASSERT_EQ(f.host.dialogs.asked().size(), 1u);
  EXPECT_EQ(f.host.dialogs.asked()[0].caption, "KR5100");
  EXPECT_EQ(f.host.dialogs.asked()[0].text, "'A' nie je platné celé číslo");
  EXPECT_TRUE(p.printButton()->isEnabled());

  p.kindButton(CopyKind::IntervalDetail)->click();
  p.odEdit()->setText("01.02");
  p.printButton()->click();
  ASSERT_EQ(f.host.dialogs.asked().size(), 2u);
  // The incomplete date is quoted as the mask shows it, with a trailing dot.
  EXPECT_EQ(f.host.dialogs.asked()[1].text, "'01.02.' nie je platný dátum");
}
