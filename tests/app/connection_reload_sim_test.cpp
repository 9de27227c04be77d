// The whole program against the module simulator: what a connection made by
// the search asks of the page on top. "Protokol zmien" reloads nothing on a
// connection (its log is read on request only); "Zaokrúhlenie" reads once.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QTabWidget>
#include <algorithm>
#include <chrono>

#include "app/dm1.h"
#include "app/form_wait_r.h"
#include "app/hl_form.h"
#include "app/status_panels.h"
#include "app_test_support.h"
#include "window_on_simulator.h"
#include "module_simulator.h"
#include "support/scripted_dialogs.h"

namespace {

class ConnectionReloadTest : public WindowOnSimulator {
 protected:

  // The window, whose first search connects, with the tab on top.
  void startOn(const char* title) {
    openWindow(title);
    ASSERT_TRUE(connected());
  }
  // "Odpoj FM", the tab shown again while nothing is connected, then "Hľadaj na aktuálnom porte".
  void reconnectWithTabShown(const char* title) {
    form->statusPanels().disconnectAction()->trigger();
    form->pages()->setCurrentIndex(0);
    form->pages()->setCurrentIndex(form->pageIndex(QString::fromUtf8(title)));
    form->statusPanels().searchCurrentAction()->trigger();
    ASSERT_TRUE(connected());
  }
  int commandsLogged(const std::string& name) {
    const auto log = sim.commandLog();
    return static_cast<int>(std::count_if(log.begin(), log.end(),
                                          [&](const std::string& c) { return c.rfind(name, 0) == 0; }));
  }

};

TEST_F(ConnectionReloadTest, ChangeLogShownBeforeASearchConnectsSendsNoEscG) {
  startOn("Protokol zmien");
  EXPECT_EQ(commandsLogged("ESC g"), 0);
  reconnectWithTabShown("Protokol zmien");
  QCoreApplication::processEvents();  // a deferred reload, had one been posted, runs here
  EXPECT_EQ(commandsLogged("ESC g"), 0);
  // Asked for, it reads.
  form->findChild<QAbstractButton*>(QStringLiteral("Btn_reloadlog"))->click();
  EXPECT_TRUE(PumpUntil([&] { return commandsLogged("ESC g") == 1; }));
}

TEST_F(ConnectionReloadTest, RoundingReadsOncePerConnection) {
  startOn("Zaokrúhlenie");
  ASSERT_TRUE(PumpUntil([&] { return commandsLogged("ESC ! z") >= 1; }));
  sim.clearLogs();
  reconnectWithTabShown("Zaokrúhlenie");
  ASSERT_TRUE(PumpUntil([&] { return commandsLogged("ESC ! z") >= 1; }));
  QCoreApplication::processEvents();  // a second read, had one been posted, runs here
  EXPECT_EQ(commandsLogged("ESC ! z"), 1);
}

}  // namespace
