// The whole program while its start-up scan looks for the module behind silent
// ports (default time-outs): the window keeps handling its events, the module
// is found and its place kept for the next start, and closing the window ends
// a search at once.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <algorithm>
#include <memory>

#include "app/app_test_support.h"
#include "app/dm1.h"
#include "app/expert_page.h"
#include "app/form_wait_r.h"
#include "app/hl_form.h"
#include "app/status_panels.h"
#include "latency/latency_probe.h"
#include "link/detect_texts.h"
#include "module_simulator.h"
#include "service/ini_profile.h"
#include "support/scripted_dialogs.h"
#include "support/sim_line.h"

namespace {

// Four simulated lines in list order; the last one holds the module at 115200.
struct FourLines {
  FourLines() : sims(SilentLinesThenModule(4, 115200)) { ports.list = PortPaths(sims); }
  std::vector<std::unique_ptr<ModuleSimulator>> sims;
  ListedPorts ports;
};

struct Window {
  explicit Window(FourLines& lines) {
    EnsureKrApp();
    // The default port time-outs; no start port, so the scan has no last place.
    settings = dir.write("kr5100sk.INI", "[Start]\nAutoDetect=1\nPort=\nBaudRate=9600\n");
    form = std::make_unique<THlForm>(std::vector<std::string>{"/setup"},
                                     DataModuleOptions{settings, &lines.ports, &dialogs});
    box = &form->waitBox();
    dm = &form->dataModule();
    form->show();
  }
  ~Window() {
    form.reset();  // with its data module and wait box
  }
  ScratchDir dir;
  std::string settings;
  ScriptedDialogs dialogs;
  std::unique_ptr<THlForm> form;
  TFormWaitR* box = nullptr;  // the window's
  TDM1* dm = nullptr;         // the window's
};

TEST(SearchLatency, TheStartUpScanFindsTheModuleWithoutHoldingTheWindow) {
  FourLines lines;
  LatencyProbe probe;
  Window w(lines);
  const std::string modulePort = lines.ports.list.back();
  ASSERT_TRUE(PumpUntil(
      [&] { return w.dm->linkFlags().ConnectionState.load() && !w.dm->SearchRunning(); }, 20000));
  EXPECT_EQ(w.form->statusPanels().portText(), QString::fromStdString(PanelPortName(modulePort)));
  EXPECT_LE(probe.longestGapMs(), 50);

  // Kept for the next start, in the file and on the Expert page.
  IniProfile ini;
  ASSERT_TRUE(ini.Load(w.settings));
  EXPECT_EQ(ini.ReadString("Start", "Port", ""), modulePort);
  EXPECT_EQ(ini.ReadString("Start", "BaudRate", ""), "115200");
  const DetectStartSettings start = w.form->expertPage().StartSettings();
  EXPECT_EQ(start.port, modulePort);
  EXPECT_EQ(start.baudIndex, 2);
}

TEST(SearchLatency, ClosingTheWindowEndsASearchAtOnce) {
  FourLines lines;
  lines.sims.back()->faults().setSilent(true);  // nothing to find: the search would take minutes
  Window w(lines);
  ASSERT_TRUE(PumpUntil([&] {
    return w.form->statusPanels().panel2Text().startsWith(QStringLiteral("Vyhľadávám FM na"));
  }));
  QElapsedTimer took;
  took.start();
  w.form->close();
  EXPECT_FALSE(w.dm->SearchRunning());
  EXPECT_LT(took.elapsed(), 300);
}

}  // namespace
