#pragma once
// The device core: the one owner of what talks to the module. It holds the
// serial port, the link flags and their LinkOwner, the transfer flags, both
// memory images, the block device, the four transfer workers with the
// exchange worker, and the status message thread, and fills DeviceServices
// with them. What belongs to its user (the window, the command line, a test)
// comes in as interfaces; the core never knows who that is.
//
// Built the same way everywhere:
//   DeviceCore core({ui, controls, dialogs, &label});   // then core.services()
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "link/block_device.h"
#include "link/fm_detect_thread.h"
#include "link/link_flags.h"
#include "link/link_owner.h"
#include "link/trf_port.h"
#include "model/memory_image.h"
#include "transfer/device_services.h"
#include "transfer/transfer_flags.h"
#include "transfer/transfer_worker_set.h"

class Clock;
class Dialogs;
class LinkControls;
class MessageLabel;
class StatusMessages;
class TShowMessageThread;
class UiThread;
class WaitBox;

// How the port is set up before the workers start; what is left unset stays
// as the port was built (the window applies its settings file afterwards).
struct DevicePortOptions {
  std::optional<int> baud;
  std::optional<PortTimeouts> timeouts;
  std::optional<bool> dtrDsr;
  std::optional<bool> rtsCts;
  std::string openPath;  // opened at once when not empty (throws PortError)
};

// What the core's user lends it. The references and pointers must outlive the core.
struct DeviceCoreParts {
  UiThread& ui;
  LinkControls& controls;
  Dialogs& dialogs;
  // The status bar's label: the core runs its message thread over it. Without
  // a label, the workers report to `report` instead (the console) and no
  // message thread runs.
  MessageLabel* label = nullptr;
  StatusMessages* report = nullptr;
  // The message thread's animation waits (tests shorten them); null: the real ones.
  std::function<void(int)> messageWait = nullptr;
  WaitBox* waitBox = nullptr;
  DoneListener* done = nullptr;  // told when a worker finishes (the wait box)
  // "Automatická konverzia na Latin 2", read at each conversion.
  std::function<bool()> autoRecode = [] { return false; };
  uint8_t freeCellValue = 0;
  Clock* clock = nullptr;  // null: the system's clock
  DevicePortOptions port{};
  // A module without a serial line (widget tests): blocks move through this
  // device, and command exchanges fail at once.
  BlockDevice* blocks = nullptr;
};

class DeviceCore {
 public:
  explicit DeviceCore(DeviceCoreParts parts);
  // Stops and joins the workers, then the message thread; closes the port.
  ~DeviceCore();
  DeviceCore(const DeviceCore&) = delete;
  DeviceCore& operator=(const DeviceCore&) = delete;

  // The exit sequence's steps, in its order: every worker asked to stop
  // (returns at once), the workers joined, then the message thread stopped
  // and joined. Each may be called again; the destructor runs what is left.
  void StopWorkers();
  void JoinWorkers();
  void StopMessages();

  // The line as the window steers it, on the user-interface thread (what
  // moves data runs on the workers). ReopenPort and ClosePort take no lease:
  // the caller holds one, so they never race an exchange.
  void ApplyPortOptions(const DevicePortOptions& options);  // opens when openPath is set (throws PortError)
  PortTimeouts PortTimeoutsInUse() const { return port_.Timeouts(); }
  void SetBaudRate(int baud) { port_.SetBaudRate(baud); }
  void ReopenPort();  // throws PortError; the port stays closed then
  void ClosePort() { port_.Close(); }
  bool PortOpen() const { return port_.Connected(); }
  bool LineLost() const { return port_.LineLost(); }
  void AddLineObserver(LineObserver* observer) { port_.AddLineObserver(observer); }
  void RemoveLineObserver(LineObserver* observer) { port_.RemoveLineObserver(observer); }
  std::shared_ptr<WireTrace> GetWireTrace() const { return port_.GetWireTrace(); }
  void SetWireTrace(std::shared_ptr<WireTrace> trace) { port_.SetWireTrace(std::move(trace)); }
  // A search for the module on this core's port; it runs until it ends or is stopped.
  std::unique_ptr<FMDetectThread> StartSearch(TDetectMode mode, DetectUi& ui, PortEnumerator* enumerator);

  DeviceServices& services() { return services_; }
  // The port itself, for the command line's own jobs and for tests.
  TRFPort& port() { return port_; }
  LinkFlags& linkFlags() { return link_; }
  LinkOwner& linkOwner() { return owner_; }
  TransferFlags& transferFlags() { return transfer_; }
  MemoryImage& eepromImage() { return eeprom_; }
  MemoryImage& promImage() { return prom_; }
  TransferWorkerSet& workers() { return *workers_; }
  // Null without a label (the command line).
  TShowMessageThread* messageThread() { return messages_.get(); }
  StatusMessages& messages() { return *report_; }

 private:
  TransferWorkerDeps Deps(MemoryImage& image);

  UiThread& ui_;
  LinkControls& controls_;
  Dialogs& dialogs_;
  LinkFlags link_;
  LinkOwner owner_{link_};
  TransferFlags transfer_;
  TRFPort port_;
  MemoryImage eeprom_{kEepromImageSize};  // EepromImage
  MemoryImage prom_{kPromImageSize};      // PromImage
  std::unique_ptr<BlockDevice> portDevice_;
  BlockDevice* device_ = nullptr;
  std::unique_ptr<TShowMessageThread> messages_;
  StatusMessages* report_ = nullptr;
  std::unique_ptr<TransferWorkerSet> workers_;
  DeviceServices services_;
};
