// The whole window against the module simulator: what the window says about
// the state it shows. The status bar's messages stay readable in a history,
// and a page whose values are not from the module connected now says so.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDateTime>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTreeWidget>
#include <fstream>
#include <sstream>

#include "app/dm1.h"
#include "app/form_wait_r.h"
#include "app/hl_form.h"
#include "app/message_history_dialog.h"
#include "app/message_label.h"
#include "app/status_panels.h"
#include "app_test_support.h"
#include "window_on_simulator.h"
#include "editors/editor_page.h"
#include "module_simulator.h"
#include "support/scripted_dialogs.h"

namespace {

class SeeingTheStateTest : public WindowOnSimulator {
 protected:

  // The window, whose first search connects, with the tab on top.
  void start(const char* title) {
    openWindow(title);
    ASSERT_TRUE(connected());
  }
  EditorPage* page(const char* title) {
    return qobject_cast<EditorPage*>(form->pages()->widget(form->pageIndex(QString::fromUtf8(title))));
  }
  bool connected() {
    return PumpUntil([&] { return dm->linkFlags().ConnectionState.load() && !dm->SearchRunning(); }, 10000);
  }
  // A left click on the status bar's message panel, where a person clicks.
  void clickMessagePanel() {
    QWidget* panel = form->statusPanels().messageLabel()->parentWidget();
    const QPoint at = panel->rect().center();
    QMouseEvent press(QEvent::MouseButtonPress, at, panel->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, panel->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(panel, &press);
    QCoreApplication::sendEvent(panel, &release);
  }
  QStringList historyRows() {
    QStringList rows;
    MessageHistoryDialog* d = dm->historyDialog();
    if (!d) return rows;
    d->Refresh();
    for (int i = 0; i < d->list()->topLevelItemCount(); ++i) {
      QTreeWidgetItem* item = d->list()->topLevelItem(i);
      rows << item->text(1) + "|" + item->text(2);
    }
    return rows;
  }

};

// A write's "Zápis v poriadku" blinks and is gone; a click on the message
// panel lists it with its time, after the earlier read's text, and errors in
// red; "Ulož ako" writes the list as text.
TEST_F(SeeingTheStateTest, MessageHistoryListsWhatTheStatusBarShowedAndSavesIt) {
  start("Hlavička");
  EditorPage* header = page("Hlavička");
  ASSERT_TRUE(PumpUntil([&] { return header->saveButton()->isEnabled(); }));
  header->saveButton()->click();
  ASSERT_TRUE(PumpUntil([&] { return dm->messages().History().Records().size() >= 1 &&
                                     dm->messages().History().Records().back().text == "Zápis v poriadku"; }, 10000));
  dm->messages().ShowError("! Chyba zápisu !");  // as a failed write says it
  ASSERT_TRUE(PumpUntil([&] { return dm->messages().History().Records().back().kind == MessageColor::Error; }));

  clickMessagePanel();
  MessageHistoryDialog* d = dm->historyDialog();
  ASSERT_NE(d, nullptr);
  EXPECT_TRUE(d->isVisible());
  EXPECT_EQ(d->windowTitle(), "História správ");
  const QStringList rows = historyRows();
  ASSERT_GE(rows.size(), 2);
  EXPECT_EQ(rows.back(), "Chyba|! Chyba zápisu !");
  EXPECT_EQ(rows[rows.size() - 2], "Informácia|Zápis v poriadku");
  QTreeWidgetItem* last = d->list()->topLevelItem(d->list()->topLevelItemCount() - 1);
  EXPECT_EQ(last->foreground(2).color(), QColor(255, 0, 0));
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{1,2}\\. \\d{1,2}\\. \\d{4} \\d\\d:\\d\\d:\\d\\d$"))
                  .match(last->text(0))
                  .hasMatch())
      << last->text(0).toStdString();

  dialogs.saveResult(dir.file("historia.txt"));
  d->saveButton()->click();
  std::ifstream in(dir.file("historia.txt"), std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find("\tInformácia\tZápis v poriadku\n"), std::string::npos) << text.str();
  EXPECT_NE(text.str().find("\tChyba\t! Chyba zápisu !\n"), std::string::npos) << text.str();

  // Unwritable: said, not silently lost.
  dialogs.saveResult(dir.file("no/folder/historia.txt"));
  d->saveButton()->click();
  ASSERT_FALSE(dialogs.asked().empty());
  EXPECT_EQ(dialogs.asked().back().text, "! Súbor neuložený !");
}

// After "Odpoj FM" the page read on that connection says where its values are
// from and offers no write; a page read again on the next connection is current.
TEST_F(SeeingTheStateTest, PagesReadBeforeADisconnectionSaySoAndOfferNoWrite) {
  start("Hlavička");
  EditorPage* header = page("Hlavička");
  ASSERT_TRUE(PumpUntil([&] { return header->saveButton()->isEnabled(); }));
  const QDateTime readAt = QDateTime::currentDateTime();
  EXPECT_TRUE(header->dataSourceText().isEmpty());
  EXPECT_TRUE(!header->dataSourceBanner() || header->dataSourceBanner()->isHidden());

  form->statusPanels().disconnectAction()->trigger();
  const auto expected = [&](const QString& tail) {
    QStringList texts;
    for (const QDateTime& t : {readAt.addSecs(-60), readAt, QDateTime::currentDateTime()})
      texts << QStringLiteral("Údaje z ") + t.toString(QStringLiteral("d. M. yyyy HH:mm")) + tail;
    return texts;
  };
  ASSERT_NE(header->dataSourceBanner(), nullptr);
  EXPECT_TRUE(header->dataSourceBanner()->isVisible());
  EXPECT_TRUE(expected(QStringLiteral(", modul nepripojený")).contains(header->dataSourceBanner()->text()))
      << header->dataSourceBanner()->text().toStdString();
  EXPECT_EQ(header->dataSourceBanner()->accessibleName(), header->dataSourceBanner()->text());
  EXPECT_FALSE(header->saveButton()->isEnabled());

  // Another page read on the old connection and shown while none is made.
  showTab("DPH");
  EXPECT_TRUE(page("DPH")->dataSourceText().isEmpty()) << "never read: nothing to say";

  // Connected again: the page on top reads and is current again.
  showTab("Hlavička");
  form->statusPanels().searchCurrentAction()->trigger();
  ASSERT_TRUE(connected());
  ASSERT_TRUE(PumpUntil([&] { return header->dataSourceText().isEmpty(); }));
  EXPECT_TRUE(header->dataSourceBanner()->isHidden());
  EXPECT_TRUE(header->saveButton()->isEnabled());
}

// A page read on an earlier connection, not yet read on this one, says so.
TEST_F(SeeingTheStateTest, APageFromAnEarlierConnectionSaysSoUntilItReads) {
  start("Hlavička");
  EditorPage* header = page("Hlavička");
  ASSERT_TRUE(PumpUntil([&] { return header->saveButton()->isEnabled(); }));
  showTab("Expert");
  form->statusPanels().disconnectAction()->trigger();
  form->statusPanels().searchCurrentAction()->trigger();
  ASSERT_TRUE(connected());
  EXPECT_TRUE(header->dataSourceText().endsWith(", z predchádzajúceho pripojenia"))
      << header->dataSourceText().toStdString();
  EXPECT_FALSE(header->saveButton()->isEnabled());
}

}  // namespace
