// The window's dialogs as a person meets them: what Enter answers, what the
// password field holds when it opens.
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <QtTest/QTest>
#include <gtest/gtest.h>
#include <functional>

#include "app/app_test_support.h"
#include "app/qt_dialogs.h"
#include "fiscal/password_dlg.h"
#include "service/ini_profile.h"

namespace {

// Acts on the modal window that opens next, from inside its loop.
void OnNextModal(std::function<void(QWidget*)> act) {
  auto* timer = new QTimer;
  QObject::connect(timer, &QTimer::timeout, [timer, act] {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible()) return;
    timer->stop();
    timer->deleteLater();
    act(modal);
  });
  timer->start(5);
}

TEST(QtDialogs, EnterAnswersNoWhereNoIsOffered) {
  EnsureKrApp();
  QtDialogs dialogs;
  struct Case {
    unsigned buttons;
    DialogButton enter;
  } cases[] = {{kYes | kNo, kNo}, {kOk | kCancel, kOk}, {kYes | kIgnore, kYes}};
  for (const Case& c : cases) {
    OnNextModal([](QWidget* box) { QTest::keyClick(box, Qt::Key_Return); });
    EXPECT_EQ(dialogs.message(DialogIcon::Warning, std::string(), "Vykonať?", c.buttons), c.enter)
        << c.buttons;
  }
}

TEST(QtDialogs, ThePasswordFieldIsEmptyEachTimeItOpens) {
  EnsureKrApp();
  QtDialogs dialogs;
  auto* dlg = new PasswordDlg;
  dialogs.setPasswordDialog(dlg);
  OnNextModal([](QWidget* w) {
    auto* field = w->findChild<QLineEdit*>("Password");
    ASSERT_NE(field, nullptr);
    QTest::keyClicks(field, "JN8264XD");
    QTest::keyClick(field, Qt::Key_Return);
  });
  EXPECT_EQ(dialogs.password(), std::optional<std::string>("JN8264XD"));

  QString shown = "not asked";
  OnNextModal([&shown](QWidget* w) {
    auto* field = w->findChild<QLineEdit*>("Password");
    ASSERT_NE(field, nullptr);
    shown = field->text();
    QTest::keyClick(field, Qt::Key_Return);  // Enter alone sends the empty field, never the last password
  });
  EXPECT_EQ(dialogs.password(), std::optional<std::string>(""));
  EXPECT_EQ(shown, "");
  delete dlg;
}


// A file dialog opens in the folder last used for its kind of file, in this
// run and the next (the folder is kept in the settings file).
TEST(QtDialogs, FileDialogsOpenWhereThatKindOfFileWasLastChosen) {
  EnsureKrApp();
  ScratchDir dir;
  std::filesystem::create_directories(dir.path / "images");
  std::filesystem::create_directories(dir.path / "firmware");
  const std::string image = dir.write("images/zaloha.bin", "x");
  const std::string settings = dir.write("kr5100sk.INI", "[Port]\nBaud=9600\n");

  // Opens where it is told, records what it saw and chooses path (or cancels when empty).
  const auto choose = [](QtDialogs& dialogs, const FileDialogRequest& request, const std::string& path) {
    QString seen;
    OnNextModal([&seen, path](QWidget* modal) {
      auto* dialog = qobject_cast<QFileDialog*>(modal);
      if (!dialog) return;
      seen = QDir(dialog->directory()).canonicalPath();
      if (path.empty()) return dialog->reject();
      dialog->selectFile(QString::fromStdString(path));
      static_cast<QDialog*>(dialog)->accept();  // as the "Otvoriť" button does
    });
    dialogs.openFile(request);
    return seen;
  };
  const QString images = QDir(QString::fromStdString((dir.path / "images").string())).canonicalPath();
  {
    QtDialogs first;
    first.setFolderMemory(settings);
    EXPECT_NE(choose(first, BinaryFileOpenRequest(), image), images);
  }
  IniProfile ini;
  ASSERT_TRUE(ini.Load(settings));
  EXPECT_EQ(ini.ReadString("Port", "Baud", ""), "9600");  // the rest of the file stays
  QtDialogs next;  // a later run
  next.setFolderMemory(settings);
  EXPECT_EQ(choose(next, BinaryFileOpenRequest(), ""), images);
  EXPECT_NE(choose(next, BinaryFileOpenRequest("firmware"), ""), images) << "another kind, another folder";
}

}  // namespace
