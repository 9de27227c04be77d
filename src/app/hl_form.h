#pragma once
// HlForm: the main window. It owns the device core and its own side of it
// (TDM1), holds every page, the status bar with the connection menu, the
// modes and the lists of the settings file, and switches the controls that
// start exchanges with the module. The core is built before any page, so
// every page has its services from its constructor on.
#include <QMainWindow>
#include <QPointer>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/dm1.h"
#include "app/qt_dialogs.h"
#include "app/qt_ui_thread.h"
#include "app/settings_lists.h"
#include "editors/page_host.h"
#include "link/link_controls.h"

class DeviceCore;
class PageTabs;
class SetupPage;
class TFormWaitR;
class QTabWidget;
class TExpertPage;
class TStatusPanels;

class THlForm : public QMainWindow, public PageHost, public LinkControls {
  Q_OBJECT
 public:
  // args: the command-line arguments after the program name. The options'
  // settingsPath: SettingsFile, read here for p_free and the three lists (it
  // may not exist yet). Builds the status bar and the wait box, the device
  // core over them, the pages, then TDM1, which starts the first search.
  THlForm(const std::vector<std::string>& args, DataModuleOptions options, QWidget* parent = nullptr);
  ~THlForm() override;  // the exit sequence, the pages, then the core

  // PageHost
  DeviceServices& services() override;
  bool SetupMode() const override { return setupMode_; }
  bool ExpertMode() const override { return expertMode_; }
  bool ActivationPending() const override { return activationPending_; }
  void SetActivationPending(bool pending) override { activationPending_ = pending; }
  void SetLengthText(const QString& text) override;
  void RegisterLinkControl(QWidget* control, std::function<bool()> enableWhen = {}) override;
  void RegisterUserModeControl(QWidget* control, UserModeAction action) override;
  QStringList PrintSequenceNames() const override;
  QString PrintSequenceAt(int index) const override;
  DisplayConfigLists DisplayConfigs() const override;
  QStringList LogotypeNames() const override;
  QString LogotypeAt(int index) const override;
  QWidget* mainWindow() override { return this; }
  // For the FLASH page: the data module's search, speed step and port list.
  void StopSearch() override;
  void StartSearch(TDetectMode mode) override;
  void SpeedStep(int baud) override;
  QStringList SerialPorts() override;
  void ShowLinkStatus(const QString& port, const QString& text) override;
  void SetConnectionMenuAvailable(bool available) override;
  void ClearMessage() override;

  // LinkControls (user-interface thread). They also switch the connection menu.
  void DisableLinkControls() override;
  void EnableLinkControls() override;

  void ApplyUserMode();
  // ReloadVisible() of the page on top (on "Texty": of the shown sub-page).
  void ReloadVisiblePage();
  uint8_t FreeCellValue() const { return freeCellValue_; }

  // The search's user-interface steps (user-interface thread); the identity
  // and the card serial go to the setup page.
  void ShowProbing(const std::string& port);
  void ShowProbingPorts(const std::vector<std::string>& ports);
  void ShowNotFound();
  // Why ports could not be used (status-bar tooltip and connection menu); empty clears.
  void ShowPortProblems(const std::vector<std::string>& texts);
  void ShowConnected(const std::string& port);
  // Every page says again where its values come from (the connection changed).
  void UpdateDataSources();
  // "Odpoj FM" as the status bar shows it: "FM nepripojený", "NA", controls off, menu available.
  void ShowDisconnected() override;

  TDM1& dataModule() const { return *dataModule_; }
  DeviceCore& core() const { return *core_; }
  TFormWaitR& waitBox() const { return *wait_; }
  // Qt's dialogs over this window (used unless the options name others).
  QtDialogs& qtDialogs() { return qtDialogs_; }

  TExpertPage& expertPage() const { return *expert_; }
  TStatusPanels& statusPanels() const { return *panels_; }
  QTabWidget* pages() const { return pages_; }
  QTabWidget* textyPages() const { return texty_; }
  SetupPage& setupPage() const { return *setup_; }
  PageTabs& pageTabs() const { return *pageTabs_; }
  // The tab index of a page by its title; -1 when there is none.
  int pageIndex(const QString& title) const;
  // The size the window opens with on a screen of the given free area.
  QSize DefaultSize(QSize available) const;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  static constexpr int kMinimumWidth = 1080;
  static constexpr int kDefaultHeight = 700;
  struct LinkControl {
    QPointer<QWidget> control;
    std::function<bool()> enableWhen;
  };
  struct UserModeControl {
    QPointer<QWidget> control;
    UserModeAction action;
  };

  void BuildPages();

  bool setupMode_ = false;
  bool expertMode_ = false;
  bool activationPending_ = true;
  uint8_t freeCellValue_ = 0;
  PrintSequenceList printSequences_;
  DisplayConfigList displayConfigs_;
  LogotypeList logotypes_;

  bool exited_ = false;

  QtUiThread ui_;
  QtDialogs qtDialogs_{this};
  // Mirrors "Automatická konverzia na Latin 2" for readers on any thread.
  std::atomic<bool> autoRecode_{false};
  TFormWaitR* wait_ = nullptr;
  std::unique_ptr<DeviceCore> core_;
  std::unique_ptr<TDM1> dataModule_;

  QTabWidget* pages_ = nullptr;
  QTabWidget* texty_ = nullptr;
  PageTabs* pageTabs_ = nullptr;
  SetupPage* setup_ = nullptr;
  TExpertPage* expert_ = nullptr;
  TStatusPanels* panels_ = nullptr;
  std::vector<LinkControl> linkControls_;
  std::vector<UserModeControl> userModeControls_;
};
