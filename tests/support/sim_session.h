#pragma once
// A device core for end-to-end tests, built as the window builds its own: an
// in-process module simulator on a pseudo-terminal, the core's serial port
// opened on it with short time-outs, and test stand-ins for the wait box, the
// dialogs, the message label and the link controls.
#include <atomic>
#include <memory>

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
#include "transfer/device_core.h"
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

  DeviceServices& services() { return core.services(); }
  ModuleSimulator& sim() { return sim_; }
  TRFPort& port() { return port_; }

  ModuleSimulator sim_;  // outlives the core, which closes the port on it
  DirectUiThread ui;
  RecordingMessageLabel label;
  ScriptedDialogs dialogs;
  CountingLinkControls controls;
  std::atomic<bool> autoRecode{false};
  DeviceCore core;
  // The core's parts, by the names the tests use.
  TRFPort& port_;
  LinkFlags& link;
  LinkOwner& owner;
  TransferFlags& transfer;
  MemoryImage& eeprom;
  MemoryImage& prom;
  TShowMessageThread* const messages;
  TransferWorkerSet* const workers;
  TestWaitBox waitBox{transfer};
};
