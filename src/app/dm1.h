#pragma once
// DM1: the window's side of the device core. The window owns both; this
// keeps the settings file applied to the port and the "Expert" page, the
// search for the module, the line lamps, the message history and the exit
// sequence. The core (port, images, flags, workers, message thread) is the
// window's; pages reach it through DeviceServices.
#include <QObject>
#include <QPointer>
#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "app/form_detect_ui.h"
#include "app/qt_dialogs.h"
#include "app/qt_ui_thread.h"
#include "link/fm_detect_thread.h"
#include "link/link_flags.h"
#include "link/line_observer.h"
#include "link/link_owner.h"
#include "model/memory_image.h"
#include "transfer/device_core.h"
#include "transfer/device_services.h"
#include "transfer/show_message_thread.h"
#include "transfer/transfer_flags.h"

class MessageHistoryDialog;
class THlForm;
class TFormWaitR;

struct DataModuleOptions {
  std::string settingsPath;             // SettingsFile (the window fills it in)
  PortEnumerator* enumerator = nullptr;  // nullptr: the system's port list
  Dialogs* dialogs = nullptr;            // nullptr: Qt's dialogs over the main window
  std::string sysRoot = "/sys";           // where the USB adapters' latency timers are read
  bool searchAtStart = true;              // false: no search until one is asked for (window tests)
};

class TDM1 : public QObject {
  Q_OBJECT
 public:
  // Made by the window once the core and the pages exist: the port's lamps,
  // LoadSettings, then the first search (dmStartUp), so that a module found
  // at once meets a complete tool.
  TDM1(THlForm& form, DeviceCore& core, TFormWaitR& waitBox, QtUiThread& ui, Dialogs& dialogs,
       DataModuleOptions options, QObject* parent = nullptr);
  ~TDM1() override;  // runs the exit sequence if the window has not

  // Creates SettingsFile with defaults when missing, then applies [Port],
  // [Start] and [Edit] to the port and the "Expert" page.
  void LoadSettings();
  // "Nastav": writes the page to SettingsFile, LoadSettings(), and reopens the
  // port when it is open and the module connected.
  void BtnExportSaveClick();
  // The Expert page's adapter latency timer, read again for the port in use.
  void ShowAdapterLatency();

  // Where a search found the module: [Start] Port and BaudRate, and the Expert page.
  void RememberFoundPlace(const std::string& port);
  // A new search, unless one is running.
  void StartSearch(TDetectMode mode);
  // Asks a running search to stop and waits until it has ended (it does, at
  // once: every wait of the search watches its stop request).
  void StopSearch();
  bool SearchRunning() const;
  // "Odpoj FM" (refused while an exchange holds the link).
  void Disconnect();
  // The speed step of the connection menu: the port's speed, the radio item
  // and the FLASH page's speed list.
  void SpeedStep(int baud);
  // Closing the main window: show the wait box, hide the window, stop the
  // search and the workers, then the message thread. Runs once.
  void ExitSequence();

  DeviceServices& services() { return core_.services(); }
  DeviceCore& core() { return core_; }
  LinkFlags& linkFlags() { return core_.linkFlags(); }
  LinkOwner& linkOwner() { return core_.linkOwner(); }
  TransferFlags& transferFlags() { return core_.transferFlags(); }
  QtUiThread& uiThread() { return ui_; }
  MemoryImage& eepromImage() { return core_.eepromImage(); }
  MemoryImage& promImage() { return core_.promImage(); }
  TShowMessageThread& messages() { return *core_.messageThread(); }
  MessageHistoryDialog* historyDialog() const;
  // The port lists' entries (devices, /dev/serial/by-id links with their
  // devices, the configured port kept when it exists); throws PortError.
  std::vector<PortChoice> PortChoices(const std::string& configured = {});
  // Their paths, in the same order; throws PortError.
  std::vector<std::string> PortList();

 private:
  class LampObserver : public LineObserver {
   public:
    LampObserver(THlForm& form, TDM1& dm) : form_(form), dm_(dm) {}
    void LineStateChanged(bool dsr, bool cts) override;
    void LineLost() override;

   private:
    THlForm& form_;
    TDM1& dm_;
  };

  // The wire trace on or off: on when the setting asks for it or
  // KR5100SK_TRACE names a file (which then takes the trace).
  void ApplyWireTrace(bool on);

  // A click on the status bar's message panel: the history, one window for the run.
  void ShowMessageHistory();

  // The port's line hung up (user-interface thread): the module is gone.
  void OnLineLost();

  THlForm& form_;
  DeviceCore& core_;
  TFormWaitR& wait_;
  QtUiThread& ui_;
  Dialogs& dialogs_;
  DataModuleOptions options_;
  LinkOwner& owner_;
  LampObserver lamps_{form_, *this};
  FormDetectUi detectUi_;

  std::unique_ptr<FMDetectThread> search_;
  QPointer<MessageHistoryDialog> history_;
  bool exited_ = false;
};
