#pragma once
// The whole program against the module simulator: the window in /setup mode,
// its settings pointing at the simulator's line and its port list holding
// only that line, so its first search connects.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/dm1.h"
#include "app/form_wait_r.h"
#include "app/hl_form.h"
#include "app_test_support.h"
#include "module_simulator.h"
#include "support/scripted_dialogs.h"

class WindowOnSimulator : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureKrApp();
    sim.start();
    ports.list = {sim.portPath()};
    settings = dir.write("kr5100sk.INI", SimWindowSettings(sim.portPath()));
  }
  void TearDown() override {
    form.reset();  // with its data module and wait box
  }

  // The window, shown; the tab (if any) is put on top before any event runs,
  // so before the first search can report.
  void openWindow(const char* title = nullptr) {
    form = std::make_unique<THlForm>(std::vector<std::string>{"/setup"},
                                     DataModuleOptions{settings, &ports, &dialogs});
    if (title) showTab(title);
    box = &form->waitBox();
    dm = &form->dataModule();
    form->show();
  }
  void showTab(const char* title) { form->pages()->setCurrentIndex(form->pageIndex(QString::fromUtf8(title))); }
  // A search has found the module and ended.
  bool connected() {
    return PumpUntil([&] { return dm->linkFlags().ConnectionState.load() && !dm->SearchRunning(); }, 10000);
  }

  ModuleSimulator sim;
  ListedPorts ports;
  ScriptedDialogs dialogs;
  ScratchDir dir;
  std::string settings;
  std::unique_ptr<THlForm> form;
  TFormWaitR* box = nullptr;  // the window's
  TDM1* dm = nullptr;         // the window's
};
