#pragma once
// A fully wired device session for end-to-end tests: an in-process module
// simulator on a pseudo-terminal, the real serial port opened on it with
// short time-outs, the four transfer workers, the message thread and test
// stand-ins for the wait box, the dialogs and the link controls.
#include <atomic>
#include <memory>

#include "link/block_protocol.h"
#include "link/link_controls.h"
#include "link/link_flags.h"
#include "link/link_owner.h"
#include "link/trf_port.h"
#include "link/ui_thread.h"
#include "model/memory_image.h"
#include "module_simulator.h"
#include "support/recording_message_label.h"
#include "support/scripted_dialogs.h"
#include "support/test_wait_box.h"
#include "transfer/device_services.h"
#include "transfer/show_message_thread.h"
#include "transfer/transfer_flags.h"
#include "transfer/transfer_worker_set.h"

class CountingLinkControls : public LinkControls {
 public:
  void DisableLinkControls() override { ++disabled; }
  void EnableLinkControls() override { ++enabled; }
  std::atomic<int> disabled{0}, enabled{0};
};

// Port time-outs short enough for tests, long enough for a loaded machine.
PortTimeouts ShortTestTimeouts();

class SimSession {
 public:
  explicit SimSession(SimOptions options = {});
  ~SimSession();

  DeviceServices& services() { return services_; }
  ModuleSimulator& sim() { return sim_; }
  TRFPort& port() { return port_; }

  ModuleSimulator sim_;
  TRFPort port_;
  LinkFlags link;
  LinkOwner owner{link};
  TransferFlags transfer;
  MemoryImage eeprom{kEepromImageSize};
  MemoryImage prom{kPromImageSize};
  PortBlockDevice device{port_};
  DirectUiThread ui;
  RecordingMessageLabel label;
  ScriptedDialogs dialogs;
  TestWaitBox waitBox{transfer};
  CountingLinkControls controls;
  std::atomic<bool> autoRecode{false};
  std::unique_ptr<TShowMessageThread> messages;
  std::unique_ptr<TransferWorkerSet> workers;

 private:
  DeviceServices services_;
};
