#pragma once
// A data module in miniature: fake device, images, flags, a real message
// thread on a recording label (with short waits) and scripted dialogs.
#include "fake_block_device.h"
#include "link/link_controls.h"
#include "link/link_flags.h"
#include "link/link_owner.h"
#include "link/thread_stop.h"
#include "link/ui_thread.h"
#include "model/memory_image.h"
#include "support/scripted_dialogs.h"
#include "support/test_wait_box.h"
#include "timed_message_label.h"
#include "transfer/show_message_thread.h"
#include "transfer/transfer_flags.h"
#include "transfer/transfer_worker.h"

// Notes what the link controls see when they are switched.
class RecordingControls : public LinkControls {
 public:
  RecordingControls(const LinkFlags& link, const TransferFlags& flags) : link_(link), flags_(flags) {}
  void DisableLinkControls() override { ++disabled; }
  void EnableLinkControls() override {
    connectionStateAtEnable = link_.ConnectionState.load(std::memory_order_acquire);
    doneAtEnable = flags_.TransferDone.load(std::memory_order_acquire);
    ++enabled;
  }
  std::atomic<int> disabled{0}, enabled{0};
  std::atomic<bool> connectionStateAtEnable{false}, doneAtEnable{true};

 private:
  const LinkFlags& link_;
  const TransferFlags& flags_;
};

struct TransferRig {
  TransferRig() { device.link = &link; }

  TransferWorkerDeps deps(MemoryImage& image) {
    return TransferWorkerDeps{device, image, flags, owner, messages, ui, controls, dialogs};
  }
  // Waits for the transfer like the wait box does; Pending when it never ends.
  TransferResult wait() { return waitBox.ShowModal(); }

  FakeBlockDevice device;
  MemoryImage eeprom{kEepromImageSize};
  MemoryImage prom{kPromImageSize};
  TransferFlags flags;
  LinkFlags link;
  LinkOwner owner{link};
  DirectUiThread ui;
  TimedMessageLabel label;
  // The animation at a twentieth of its pace keeps the tests quick.
  TShowMessageThread messages{label, ui, [](int ms) { BusyDelay(ms / 20); }};
  RecordingControls controls{link, flags};
  ScriptedDialogs dialogs;
  TestWaitBox waitBox{flags};
};
