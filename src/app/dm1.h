#pragma once
// DM1: the data module. It owns, for the whole run, the serial port, the two
// memory images, the connection and transfer flags, the status message
// thread, the four transfer workers, the search for the module, the dialogs
// and the settings; pages reach them through DeviceServices.
#include <QObject>
#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "app/form_detect_ui.h"
#include "app/qt_dialogs.h"
#include "app/qt_ui_thread.h"
#include "link/block_protocol.h"
#include "link/fm_detect_thread.h"
#include "link/link_flags.h"
#include "link/link_owner.h"
#include "link/trf_port.h"
#include "model/memory_image.h"
#include "transfer/device_services.h"
#include "transfer/show_message_thread.h"
#include "transfer/transfer_flags.h"
#include "transfer/transfer_worker_set.h"

class THlForm;
class TFormWaitR;

struct DataModuleOptions {
  std::string settingsPath;             // SettingsFile
  PortEnumerator* enumerator = nullptr;  // nullptr: the system's port list
  Dialogs* dialogs = nullptr;            // nullptr: Qt's dialogs over the main window
};

class TDM1 : public QObject {
  Q_OBJECT
 public:
  // Creation order: flags, port and its lamps, LoadSettings, the message
  // thread, the workers TWritePacketsThread, TReadPacketsThread,
  // TReadPromThread, TWritePromThread and the exchange worker, then the first
  // search (dmStartUp), so that a module found at once meets a complete tool.
  TDM1(THlForm& form, TFormWaitR& waitBox, DataModuleOptions options, QObject* parent = nullptr);
  ~TDM1() override;  // runs the exit sequence if the window has not

  // Creates SettingsFile with defaults when missing, then applies [Port],
  // [Start] and [Edit] to the port and the "Expert" page.
  void LoadSettings();
  // "Nastav": writes the page to SettingsFile, LoadSettings(), and reopens the
  // port when it is open and the module connected.
  void BtnExportSaveClick();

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

  DeviceServices& services() { return services_; }
  TRFPort& port() { return port_; }
  LinkFlags& linkFlags() { return link_; }
  LinkOwner& linkOwner() { return owner_; }
  TransferFlags& transferFlags() { return transfer_; }
  QtUiThread& uiThread() { return ui_; }
  MemoryImage& eepromImage() { return eeprom_; }
  MemoryImage& promImage() { return prom_; }
  TShowMessageThread& messages() { return *messages_; }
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

  // The port's line hung up (user-interface thread): the module is gone.
  void OnLineLost();

  TransferWorkerDeps Deps(MemoryImage& image);

  THlForm& form_;
  TFormWaitR& wait_;
  DataModuleOptions options_;

  LinkFlags link_;
  LinkOwner owner_{link_};
  TransferFlags transfer_;
  TRFPort port_;
  MemoryImage eeprom_{kEepromImageSize};  // EepromImage
  MemoryImage prom_{kPromImageSize};      // PromImage
  PortBlockDevice device_{port_};
  QtUiThread ui_;
  QtDialogs qtDialogs_;
  Dialogs* dialogs_;
  // Mirrors "Automatická konverzia na Latin 2" for readers on any thread.
  std::shared_ptr<std::atomic<bool>> autoRecode_ = std::make_shared<std::atomic<bool>>(false);
  LampObserver lamps_{form_, *this};
  FormDetectUi detectUi_;

  std::unique_ptr<FMDetectThread> search_;
  std::unique_ptr<TShowMessageThread> messages_;
  std::unique_ptr<TransferWorkerSet> workers_;
  DeviceServices services_;
  bool exited_ = false;
};
