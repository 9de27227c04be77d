// The window's default size on a common laptop screen (1366 pixels wide):
// every tab title of the set-up mode is on screen, none behind the scroll arrows.
#include <gtest/gtest.h>

#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

#include "app/hl_form.h"
#include "app_test_support.h"
#include "support/scripted_dialogs.h"

namespace {

TEST(WindowSize, EveryTabTitleFitsAtTheDefaultSizeOnA1366PixelScreen) {
  EnsureKrApp();
  ScratchDir dir;
  for (const auto& args : {std::vector<std::string>{"/setup"}, std::vector<std::string>{}}) {
    SCOPED_TRACE(args.empty() ? "user mode" : "setup mode");
    ListedPorts noPorts;
    ScriptedDialogs dialogs;
    THlForm form(args, DataModuleOptions{dir.file("none.INI"), &noPorts, &dialogs, "/sys", false});
    const QSize size = form.DefaultSize(QSize(1366, 738));
    EXPECT_LE(size.width(), 1366);
    EXPECT_LE(size.height(), 738);
    form.resize(size);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    QTabBar* bar = form.pages()->tabBar();
    const QRect shown = bar->rect();
    for (int i = 0; i < bar->count(); ++i) {
      if (!bar->isTabVisible(i)) continue;
      EXPECT_TRUE(shown.contains(bar->tabRect(i))) << bar->tabText(i).toStdString() << " at "
                                                    << bar->tabRect(i).right() << " of " << shown.width();
    }
    // No scroll arrows: they would mean a title is out of sight.
    for (QToolButton* arrow : bar->findChildren<QToolButton*>())
      EXPECT_FALSE(arrow->isVisible()) << "scroll arrows shown";
  }
}

}  // namespace
