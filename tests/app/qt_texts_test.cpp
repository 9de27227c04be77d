// Qt's own dialogs read Slovak like the rest of the window, and dates keep
// the user's regional formats (Slovak ones under the "C" locale).
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCalendarWidget>
#include <QDate>
#include <QFileDialog>
#include <QFileSystemModel>
#include <fstream>
#include <sys/stat.h>
#include <utime.h>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>
#include <QTranslator>
#include <cstdlib>
#include <functional>

#include "app/file_dialog_dates.h"
#include "app/qt_dialogs.h"
#include "app/qt_texts.h"
#include "app_test_support.h"

namespace {

// Drops the "&" that marks a keyboard shortcut in Qt button texts, so "&Áno" compares as "Áno".
QString Plain(QString text) { return text.remove(QLatin1Char('&')); }

// Runs look() on the first modal dialog of type D that opens, then closes it.
template <class D>
void WhenShown(std::function<void(D*)> look) {
  // The dialog is modal and the call that opens it blocks in its own event loop, so a timer
  // ticking every 20 ms inside that loop is what finds it; WhenShown must therefore be called
  // before the blocking call.
  auto* poll = new QTimer;
  poll->setInterval(20);
  QObject::connect(poll, &QTimer::timeout, [poll, look] {
    auto* dialog = qobject_cast<D*>(QApplication::activeModalWidget());
    // A tick that comes before the dialog is up, or while another kind of modal widget is on top,
    // does nothing and waits for the next one.
    if (!dialog || !dialog->isVisible()) return;
    // Stopping before look() runs keeps a later tick from handing the same dialog over twice; the
    // timer is freed by the event loop, not here inside its own signal.
    poll->stop();
    poll->deleteLater();
    look(dialog);
  });
  poll->start();
}

// Without KR_SCREENSHOT_DIR set, nothing is grabbed or written.
void Screenshot(QWidget* w, const char* name) {
  if (const char* dir = std::getenv("KR_SCREENSHOT_DIR"))
    w->grab().save(QString::fromLocal8Bit(dir) + QLatin1Char('/') + QLatin1String(name));
}

class QtTexts : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureKrApp();
    // Qt's Slovak translation comes with qt6-translations-l10n (scripts/install-deps).
    texts = LoadQtSlovakTexts(*QCoreApplication::instance());
    // An assert here ends the test before its body; TearDown still runs, and deleting a null
    // pointer does nothing.
    ASSERT_NE(texts.qt, nullptr) << "Qt's Slovak translation (qt6-translations-l10n) is not installed";
  }
  void TearDown() override {
    // The other tests of this program see Qt's own texts again.
    delete texts.qt;
    delete texts.buttons;
  }
  QtSlovakTexts texts;
};

TEST_F(QtTexts, AYesNoQuestionHasSlovakButtons) {
  QWidget window;
  window.resize(600, 400);
  window.show();
  QtDialogs dialogs(&window);
  QStringList buttons;
  WhenShown<QMessageBox>([&](QMessageBox* box) {
    for (QAbstractButton* b : box->buttons()) buttons << Plain(b->text());
    Screenshot(box, "question_yes_no.png");
    box->button(QMessageBox::No)->click();
  });
  // message() returns only after the lambda has clicked No, so its result is the clicked button.
  EXPECT_EQ(dialogs.message(DialogIcon::Question, "", "Pokracovat?", kYes | kNo), kNo);
  // The list is sorted because the button order depends on the style; by UTF-16 code units "Nie"
  // sorts before "Áno", as N is below Á.
  buttons.sort();
  EXPECT_EQ(buttons, (QStringList{"Nie", "Áno"}));

  WhenShown<QMessageBox>([&](QMessageBox* box) {
    buttons.clear();
    for (QAbstractButton* b : box->buttons()) buttons << Plain(b->text());
    box->button(QMessageBox::Cancel)->click();
  });
  EXPECT_EQ(dialogs.message(DialogIcon::Error, "", "Chyba", kAbort | kRetry | kCancel), kCancel);
  buttons.sort();
  EXPECT_EQ(buttons, (QStringList{"Opakovať", "Prerušiť", "Zrušiť"}));
}

TEST_F(QtTexts, TheFileDialogReadsSlovak) {
  QWidget window;
  window.resize(800, 600);
  window.show();
  QtDialogs dialogs(&window);
  // As the tool starts under the "C" locale.
  const QLocale before;
  QLocale::setDefault(FormatsLocale(QLocale::c()));
  QStringList labels, buttons;
  WhenShown<QFileDialog>([&](QFileDialog* dialog) {
    for (QLabel* l : dialog->findChildren<QLabel*>())
      if (l->isVisible() && !l->text().isEmpty()) labels << Plain(l->text());
    for (QAbstractButton* b : dialog->findChildren<QAbstractButton*>())
      if (b->isVisible() && !b->text().isEmpty()) buttons << Plain(b->text());
    Screenshot(dialog, "file_dialog.png");
    // Rejecting the dialog makes openFile() return no file.
    dialog->reject();
  });
  FileDialogRequest request;
  request.filter = "Binarne subory (*.bin *.dat);;Vsetky subory (*)";
  EXPECT_EQ(dialogs.openFile(request), std::nullopt);
  QLocale::setDefault(before);
  EXPECT_TRUE(labels.contains("Hľadať v:")) << labels.join('|').toStdString();
  EXPECT_TRUE(labels.contains("Názov súboru:")) << labels.join('|').toStdString();
  EXPECT_TRUE(labels.contains("Súbory typu:")) << labels.join('|').toStdString();
  EXPECT_TRUE(buttons.contains("Otvoriť")) << buttons.join('|').toStdString();
  EXPECT_TRUE(buttons.contains("Zrušiť")) << buttons.join('|').toStdString();
  // The folder text comes from the file model's icon provider, not from the dialog's labels, so it
  // is checked through the installed translators directly.
  EXPECT_EQ(QCoreApplication::translate("QAbstractFileIconProvider", "Folder"), "Priečinok");
}

TEST(DateFormats, FollowTheRegionalSettingsAndAreSlovakUnderTheCLocale) {
  // 13 December 2026: day and month differ, so a month-first date would start with "12".
  const QDate day(2026, 12, 13);
  const QLocale underC = FormatsLocale(QLocale::c());
  EXPECT_EQ(underC.toString(day, QLocale::ShortFormat), QLocale(QLocale::Slovak, QLocale::Slovakia).toString(day, QLocale::ShortFormat));
  EXPECT_TRUE(underC.toString(day, QLocale::ShortFormat).startsWith("13. 12.")) << underC.toString(day, QLocale::ShortFormat).toStdString();
  EXPECT_EQ(underC.standaloneMonthName(12), "december");
  const QLocale english(QLocale::English, QLocale::UnitedKingdom);
  // A locale other than "C" comes back unchanged.
  EXPECT_EQ(FormatsLocale(english), english);
  const QLocale german(QLocale::German, QLocale::Germany);
  EXPECT_EQ(FormatsLocale(german).toString(day, QLocale::ShortFormat), german.toString(day, QLocale::ShortFormat));
}

TEST(DateFormats, TheFileDialogsModifiedColumnIsSlovakUnderTheCLocale) {
  // Qt's file model writes the column with the system locale; under "C" that
  // is an English month-first date beside the dialog's Slovak captions.
  EnsureKrApp();
  ScratchDir dir;
  const std::string file = (dir.path / "zaloha.bin").string();
  std::ofstream(file) << "x";
  const QDateTime modified(QDate(2026, 12, 13), QTime(9, 5));
  // utime sets both the access time and the modification time to 13 December 2026, 09:05 local
  // time.
  const utimbuf times{modified.toSecsSinceEpoch(), modified.toSecsSinceEpoch()};
  ASSERT_EQ(utime(file.c_str(), &times), 0);

  QFileSystemModel files;
  // setRootPath returns the folder's index at once, but its rows arrive later.
  const QModelIndex folder = files.setRootPath(QString::fromStdString(dir.path.string()));
  FileDialogDates dates(FormatsLocale(QLocale::c()));
  dates.setSourceModel(&files);
  ASSERT_TRUE(PumpUntil([&] { return files.rowCount(folder) == 1; }));  // listed on a thread of Qt's
  // Column 3 of QFileSystemModel is the modification date; the proxy's index is asked for it, as
  // the dialog would ask.
  const QModelIndex row = dates.mapFromSource(files.index(0, 3, folder));
  const QString shown = dates.data(row).toString();
  EXPECT_TRUE(shown.startsWith("13. 12. ")) << shown.toStdString();
  // The time 9:05 ends the text; this check passes with or without a leading zero.
  EXPECT_TRUE(shown.endsWith("9:05")) << shown.toStdString();
  // Columns other than the date pass through the proxy unchanged, here the file name.
  EXPECT_EQ(dates.data(dates.mapFromSource(files.index(0, 0, folder))).toString(), "zaloha.bin");
}

}  // namespace
