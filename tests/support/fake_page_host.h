#pragma once
// A page host for widget tests: a PageHost with settable modes and lists, and
// a device core (built as the window builds its own) whose real transfer
// workers talk to a module memory held in RAM. Pages built on it read, write and take defaults from a
// file as in the program; only the serial line is missing.
//
//   FakePageHost host;                 // connected, setup mode, not expert
//   host.module.fill('E', 0x1820, bytes);
//   TextOstatnePage page(host);
//   page.show(); page.Reload();        // reads from the RAM module
//   page.Save(); ASSERT_TRUE(host.waitTransferIdle());
//   host.module.bytes('E', 0x1BF0, 8); // what the module holds now
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "editors/page_host.h"
#include "link/block_device.h"
#include "link/link_controls.h"
#include "link/link_flags.h"
#include "link/link_owner.h"
#include "link/ui_thread.h"
#include "model/memory_image.h"
#include "support/recording_message_label.h"
#include "support/scripted_dialogs.h"
#include "support/wait_until.h"
#include "transfer/device_core.h"
#include "transfer/device_services.h"
#include "transfer/transfer_flags.h"
#include "transfer/transfer_worker_set.h"
#include "transfer/wait_box.h"

class TShowMessageThread;
class TransferWorker;

// The module's memories 'E' and 'P' in RAM, with a log of the blocks moved.
class RamModule : public BlockDevice {
 public:
  RamModule();
  bool BlockRead(uint32_t address, uint8_t* destination, MemorySelector selector) override;
  bool BlockWrite(uint32_t address, const uint8_t* source, MemorySelector selector) override;

  void fill(char memory, uint32_t address, const std::vector<uint8_t>& bytes);
  void fill(char memory, uint32_t address, const std::string& bytes);
  std::vector<uint8_t> bytes(char memory, uint32_t address, size_t count) const;
  std::vector<uint8_t> memory(char memory) const;  // a copy of the whole memory
  // Block addresses written so far (in order), and read.
  std::vector<uint32_t> writes() const;
  std::vector<uint32_t> reads() const;
  void clearLog();
  // Every block transaction at this address fails from now on.
  void failAt(uint32_t address);
  // While held, block writes wait (a write "still running"); release lets them go.
  void holdWrites();
  void releaseWrites();

 private:
  std::vector<uint8_t>* select(MemorySelector s);
  mutable std::mutex m_;
  std::condition_variable released_;
  bool held_ = false;
  std::vector<uint8_t> e_, p_;
  std::vector<uint32_t> writes_, reads_;
  std::vector<uint32_t> failing_;
};

// Runs steps on the Qt user-interface thread; a worker waits for its step
// unless the rig is shutting down (then the step is dropped).
class TestQtUiThread : public UiThread {
 public:
  TestQtUiThread();
  ~TestQtUiThread() override;
  void runAndWait(std::function<void()> step) override;
  void shutdown();

 private:
  struct State;
  std::shared_ptr<State> state_;
  QObject* context_;
};

// The wait box of the program in miniature: keeps the event loop running
// (the file dialog and EnableLinkControls come through it) until the worker
// sets TransferDone, then returns TransferOutcome. 0 after the deadline.
class EventLoopWaitBox : public WaitBox {
 public:
  explicit EventLoopWaitBox(TransferFlags& flags,
                            std::chrono::milliseconds limit = std::chrono::seconds(20))
      : flags_(flags), limit_(limit) {}
  TransferResult ShowModal() override;
  void Show() override {}
  int shown() const { return shown_; }

 private:
  TransferFlags& flags_;
  std::chrono::milliseconds limit_;
  int shown_ = 0;
};

// The test program's QApplication, created on first use (offscreen unless
// QT_QPA_PLATFORM says otherwise). Widget tests call it before any widget;
// from then on WaitUntil processes the events of the user-interface thread.
void EnsureTestApp();
// WaitUntil on the user-interface thread processes its events (EnsureTestApp does this).
void UseEventsWhileWaiting();


class FakePageHost : public PageHost, public LinkControls {
 public:
  FakePageHost();
  ~FakePageHost() override;

  // PageHost
  DeviceServices& services() override { return external_ ? *external_ : core.services(); }
  // Pages use these services instead of the RAM rig (e.g. a SimSession's).
  void useServices(DeviceServices* external) { external_ = external; }
  bool SetupMode() const override { return setupMode; }
  bool ExpertMode() const override { return expertMode; }
  bool ActivationPending() const override { return activationPending; }
  void SetActivationPending(bool pending) override { activationPending = pending; }
  void SetLengthText(const QString& text) override;
  void RegisterLinkControl(QWidget* control, std::function<bool()> enableWhen = {}) override;
  void RegisterUserModeControl(QWidget* control, UserModeAction action) override;
  QStringList PrintSequenceNames() const override { return sequenceNames; }
  QString PrintSequenceAt(int index) const override;
  DisplayConfigLists DisplayConfigs() const override { return displayConfigs; }
  QStringList LogotypeNames() const override { return logotypeNames; }
  QString LogotypeAt(int index) const override;
  QWidget* mainWindow() override { return window; }
  // The FLASH page's calls, recorded.
  void StopSearch() override { ++stopSearchCalls; }
  void ClearMessage() override { ++messagesCleared; }
  void StartSearch(TDetectMode mode) override { searchModes.push_back(mode); }
  void SpeedStep(int baud) override { speedSteps.push_back(baud); }
  QStringList SerialPorts() override { return serialPorts; }
  void ShowLinkStatus(const QString& port, const QString& text) override {
    linkPort = port;
    linkText = text;
  }
  void ShowDisconnected() override {
    ShowLinkStatus(QStringLiteral("NA"), QStringLiteral("FM nepripojený"));
    connectionMenuAvailable = true;
  }
  void SetConnectionMenuAvailable(bool available) override { connectionMenuAvailable = available; }

  // LinkControls: the registered controls, as the main window switches them.
  void DisableLinkControls() override;
  void EnableLinkControls() override;

  // ConnectionState, and the controls with it.
  void setConnected(bool connected);
  // Command exchanges go to this port (a scripted module) from now on.
  void usePort(TRFPort& port);
  // Waits until a background write has finished (TransferDone).
  bool waitTransferIdle(std::chrono::milliseconds limit = std::chrono::seconds(10));
  // True once the status bar has shown a text starting with prefix.
  bool statusShowed(const std::string& prefix,
                    std::chrono::milliseconds limit = std::chrono::seconds(5)) const;

  // Knobs.
  bool setupMode = true;
  bool expertMode = false;
  bool activationPending = true;
  std::atomic<bool> recode{false};  // "Automatická konverzia na Latin 2"
  QStringList sequenceNames, sequenceTexts;
  DisplayConfigLists displayConfigs;
  QStringList logotypeNames, logotypePaths;
  QWidget* window = nullptr;

  QStringList serialPorts;

  // What the pages told the host.
  int stopSearchCalls = 0;
  int messagesCleared = 0;
  std::vector<TDetectMode> searchModes;
  std::vector<int> speedSteps;
  QString linkPort, linkText;
  bool connectionMenuAvailable = true;
  QString lengthText;
  std::vector<QString> lengthTexts;
  std::vector<std::pair<QPointer<QWidget>, std::function<bool()>>> linkControls;
  std::vector<std::pair<QWidget*, UserModeAction>> userModeControls;

  // The rig.
  struct AppFirst {
    AppFirst() { EnsureTestApp(); }
  } app;  // before the UI-thread stand-in and any widget
  RamModule module;
  ScriptedDialogs dialogs;
  RecordingMessageLabel label;
  TestQtUiThread ui;
  DeviceCore core;
  // The core's parts, by the names the tests use.
  MemoryImage& eeprom;
  MemoryImage& prom;
  LinkFlags& link;
  LinkOwner& owner;
  TransferFlags& transfer;
  EventLoopWaitBox waitBox{transfer};

 private:
  DeviceServices* external_ = nullptr;
  std::unique_ptr<ExchangeWorker> portExchange_;
};
