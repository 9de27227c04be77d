#include "fiscal/password_dlg.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include "support/fake_page_host.h"

namespace {

// Answers the dialog from inside its modal loop, once it is shown.
void WhenShown(PasswordDlg& dlg, std::function<void()> act) {
  auto* timer = new QTimer(&dlg);
  QObject::connect(timer, &QTimer::timeout, &dlg, [&dlg, timer, act] {
    if (!dlg.isVisible()) return;
    timer->stop();
    act();
  });
  timer->start(5);
}

TEST(PasswordDlg, ReturnsTheTypedTextOrNothingAndForgetsIt) {
  EnsureTestApp();
  PasswordDlg dlg;
  EXPECT_EQ(dlg.windowTitle(), "Heslo");
  EXPECT_EQ(dlg.passwordField()->echoMode(), QLineEdit::Password);
  EXPECT_TRUE(dlg.okButton()->isDefault());
  EXPECT_EQ(dlg.cancelButton()->text(), "Zrušiť");

  WhenShown(dlg, [&] {
    dlg.passwordField()->setText("JN8264XD");
    dlg.okButton()->click();
  });
  EXPECT_EQ(dlg.ask(), std::optional<std::string>("JN8264XD"));

  WhenShown(dlg, [&] {
    EXPECT_EQ(dlg.passwordField()->text(), "");  // a remembered password would make one Enter enough
    dlg.cancelButton()->click();
  });
  EXPECT_EQ(dlg.ask(), std::nullopt);
}

}  // namespace
