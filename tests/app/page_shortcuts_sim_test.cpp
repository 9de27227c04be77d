// The whole program against the module simulator: Ctrl+R / Ctrl+N reach the
// page on top however it came there. Showing a page reads it behind the wait
// box; when the box closes the keyboard must be back on the main window, or
// the shortcuts only work again after a click into a field.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QTabBar>
#include <QTabWidget>
#include <QWindow>

#include "app/dm1.h"
#include "app/form_wait_r.h"
#include "app/hl_form.h"
#include "app_test_support.h"
#include "window_on_simulator.h"
#include "module_simulator.h"
#include "support/scripted_dialogs.h"

namespace {

class PageShortcutsTest : public WindowOnSimulator {
 protected:
  void SetUp() override {
    WindowOnSimulator::SetUp();
    openWindow();
    form->activateWindow();
    ASSERT_TRUE(PumpUntil([&] { return QGuiApplication::focusWindow() == form->windowHandle(); }));
    ASSERT_TRUE(PumpUntil(
        [&] { return dm->linkFlags().ConnectionState.load() && !dm->SearchRunning() && !box->isVisible(); },
        10000));
    // The start-up search and the first page's read may leave the keyboard
    // anywhere on a loaded machine; what these tests check starts from the
    // main window having it.
    form->activateWindow();
    ASSERT_TRUE(keyboardBack());
  }

  // The key as a person types it: it goes to the window that has the keyboard.
  void type(Qt::Key key, Qt::KeyboardModifiers modifiers) {
    QWindow* target = QGuiApplication::focusWindow();
    ASSERT_EQ(target, form->windowHandle()) << "the keyboard is not on the main window";
    QTest::keyClick(target, key, modifiers);
  }
  // The platform hands the keyboard over as an event of its own.
  bool keyboardBack() {
    return PumpUntil([&] { return QGuiApplication::focusWindow() == form->windowHandle(); }, 10000);
  }
  int commands() { return static_cast<int>(sim.commandLog().size()); }
  // The reads a page's showing started are over.
  bool settled() { return !box->isVisible() && !dm->SearchRunning(); }

};

TEST_F(PageShortcutsTest, CtrlRReloadsThePageAfterAClickOnItsTab) {
  for (const char* title : {"DPH", "Hlavička"}) {
    SCOPED_TRACE(title);
    QTabBar* bar = form->pages()->tabBar();
    const int index = form->pageIndex(QString::fromUtf8(title));
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
    ASSERT_EQ(form->pages()->currentIndex(), index);
    ASSERT_TRUE(PumpUntil([&] { return settled(); }));
    ASSERT_TRUE(keyboardBack()) << "the keyboard stayed with the wait box";

    sim.clearLogs();
    type(Qt::Key_R, Qt::ControlModifier);
    EXPECT_TRUE(PumpUntil([&] { return commands() > 0 && settled(); })) << "Ctrl+R read nothing";
  }
}

TEST_F(PageShortcutsTest, CtrlRAndCtrlNWorkAfterCtrlTab) {
  QTabBar* bar = form->pages()->tabBar();
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(0).center());  // "Konfigurácia"
  // Ctrl+Tab from "Konfigurácia" brings "DPH".
  form->pages()->setFocus();
  type(Qt::Key_Tab, Qt::ControlModifier);
  ASSERT_EQ(form->pages()->currentIndex(), form->pageIndex(QStringLiteral("DPH")));
  ASSERT_TRUE(PumpUntil([&] { return settled(); }));
  ASSERT_TRUE(keyboardBack()) << "the keyboard stayed with the wait box";

  sim.clearLogs();
  type(Qt::Key_R, Qt::ControlModifier);
  EXPECT_TRUE(PumpUntil([&] { return commands() > 0 && settled(); })) << "Ctrl+R read nothing";

  // Ctrl+N writes the rates: the page asks first; No keeps the module as it is,
  // but the question shows the shortcut arrived.
  const size_t asked = dialogs.asked().size();
  dialogs.answer(kNo);
  type(Qt::Key_N, Qt::ControlModifier);
  EXPECT_TRUE(PumpUntil([&] { return dialogs.asked().size() > asked && settled(); })) << "Ctrl+N did nothing";
}

}  // namespace
