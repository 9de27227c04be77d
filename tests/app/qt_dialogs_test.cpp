// The window's dialogs as a person meets them: what Enter answers, what the
// password field holds when it opens.
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <QtTest/QTest>
#include <gtest/gtest.h>
#include <functional>

#include "app/app_test_support.h"
#include "app/qt_dialogs.h"
#include "fiscal/password_dlg.h"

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

}  // namespace
