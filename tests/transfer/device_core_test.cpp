/*
 * Tests DeviceCore, built from a DeviceCoreParts that CoreRig fills with a direct UI thread, inert
 * link controls, scripted dialogs, a FakeBlockDevice, recorded reports and a counting done
 * listener. The checks cover which parts the build demands. They also cover how a core without a
 * label reports and tells its listener, and how one without a serial line fails command exchanges.
 * The last test checks that the exit steps end a hung block transfer before the message thread,
 * and both promptly.
 */
#include "transfer/device_core.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "fake_block_device.h"
#include "link/link_controls.h"
#include "link/thread_stop.h"
#include "link/ui_thread.h"
#include "support/scripted_dialogs.h"
#include "support/test_wait_box.h"
#include "timed_message_label.h"
#include "transfer/exchange_worker.h"
#include "transfer/show_message_thread.h"
#include "transfer/transfer_texts.h"
#include "transfer/transfer_worker.h"

namespace {

using namespace std::chrono_literals;

class NoControls : public LinkControls {
 public:
  void DisableLinkControls() override {}
  void EnableLinkControls() override {}
};

// What the command line's console would print.
class RecordedReports : public StatusMessages {
 public:
  // Each kind gets its own one-letter prefix, so a test tells an error from progress or info by
  // the first two characters.
  void ShowError(const std::string& text) override { add("E:" + text); }
  void ShowProgress(const std::string& text) override { add("P:" + text); }
  void ShowInfo(const std::string& text) override { add("I:" + text); }
  std::vector<std::string> lines() const {
    std::lock_guard l(m_);
    return lines_;
  }

 private:
  // add and lines take the same mutex, since reports may come from a worker thread while the test
  // thread reads them.
  void add(std::string s) {
    std::lock_guard l(m_);
    lines_.push_back(std::move(s));
  }
  mutable std::mutex m_;
  std::vector<std::string> lines_;
};

class CountingDone : public DoneListener {
 public:
  void TransferFinished() override { ++told; }
  // Atomic because the listener may be told on a worker thread while the test reads the count.
  std::atomic<int> told{0};
};

struct CoreRig {
  DirectUiThread ui;
  NoControls controls;
  ScriptedDialogs dialogs;
  FakeBlockDevice device;
  RecordedReports reports;
  CountingDone done;

  // Report, listener and block device go in as pointers, so a test can clear or replace them
  // before building the core.
  DeviceCoreParts parts() {
    DeviceCoreParts p{ui, controls, dialogs};
    p.report = &reports;
    p.done = &done;
    p.blocks = &device;
    return p;
  }
};

// The read of 0..0x400 goes in 512-byte blocks and fails on the block at 0x200. The result is
// Failure, the listener hears exactly once, and the last report line is the read error text.
TEST(DeviceCore, WithoutALabelTheWorkersReportToTheCallerAndTellItsListener) {
  CoreRig rig;
  rig.device.failIf = [](const FakeBlockDevice::Call& c) { return c.address == 0x200; };
  DeviceCore core(rig.parts());
  EXPECT_EQ(core.messageThread(), nullptr);
  core.linkOwner().SetModuleConnected(true);
  TestWaitBox box(core.transferFlags());

  core.services().readPackets->StartTransfer(0, 0x400);
  EXPECT_EQ(box.ShowModal(), TransferResult::Failure);
  EXPECT_EQ(rig.done.told.load(), 1);
  const std::vector<std::string> lines = rig.reports.lines();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), std::string("E:") + kReadErrorText);

  // The same core reads a good range into its own image.
  rig.device.failIf = nullptr;
  rig.device.memory[0x10] = 0x5A;
  core.services().readPackets->StartTransfer(0, 0x200);
  EXPECT_EQ(box.ShowModal(), TransferResult::Success);
  // The byte put at 0x10 of the fake memory shows up at the same offset of the core's own image.
  EXPECT_EQ(core.eepromImage().data()[0x10], 0x5A);
}

TEST(DeviceCore, WithoutASerialLineCommandExchangesFailAtOnceAndTheLineIsNone) {
  CoreRig rig;
  DeviceCore core(rig.parts());
  core.linkOwner().SetModuleConnected(true);
  // Built with a block device and no port, the core's line is neither open nor named. The exchange
  // worker fails the job without ever running it.
  EXPECT_FALSE(core.services().line.IsOpen());
  EXPECT_EQ(core.services().line.PortName(), "");
  TestWaitBox box(core.transferFlags());
  std::atomic<bool> ran{false};
  core.services().exchange->Start([&](TRFPort&) {
    ran = true;
    return true;
  });
  EXPECT_EQ(box.ShowModal(), TransferResult::Failure);
  EXPECT_FALSE(ran.load());
}

TEST(DeviceCore, APortThatCannotBeOpenedFailsTheBuild) {
  CoreRig rig;
  TimedMessageLabel label;
  DeviceCoreParts p = rig.parts();
  p.blocks = nullptr;
  p.label = &label;
  // With the block device cleared the core opens the port at openPath, and a path that does not
  // exist makes the constructor throw PortError.
  p.port.openPath = "/nonexistent/kr-tty";
  EXPECT_THROW(DeviceCore core(std::move(p)), PortError);
}

TEST(DeviceCore, ALabelOrAReportIsRequired) {
  CoreRig rig;
  DeviceCoreParts p = rig.parts();
  // With neither a label nor a report, the constructor throws logic_error.
  p.report = nullptr;
  EXPECT_THROW(DeviceCore core(std::move(p)), std::logic_error);
}

TEST(DeviceCore, ExitStepsEndABlockingTransferThenTheMessageThreadPromptly) {
  CoreRig rig;
  TimedMessageLabel label;
  DeviceCoreParts p = rig.parts();
  p.label = &label;
  std::atomic<bool> inBlock{false};
  // The module never answers: the block waits until the worker is asked to stop.
  rig.device.onCall = [&](const FakeBlockDevice::Call&) {
    inBlock = true;
    // The ten-second deadline only keeps a stop that never comes from hanging the run; the 2 s
    // check below shows the stop request is what ends the block.
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!CurrentThreadStopRequested() && std::chrono::steady_clock::now() < deadline) BusyDelay(5);
  };
  DeviceCore core(std::move(p));
  ASSERT_NE(core.messageThread(), nullptr);
  core.linkOwner().SetModuleConnected(true);
  core.services().readPackets->StartTransfer(0, 0x400);
  const auto until = std::chrono::steady_clock::now() + 5s;
  while (!inBlock && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(2ms);
  ASSERT_TRUE(inBlock.load());

  const auto start = std::chrono::steady_clock::now();
  // StopWorkers raises the stop that the blocked call polls through CurrentThreadStopRequested,
  // and JoinWorkers then waits for the workers to finish.
  core.StopWorkers();
  core.JoinWorkers();
  EXPECT_TRUE(core.messageThread()->MessagesRunning());  // workers first, the message thread after
  core.StopMessages();
  EXPECT_FALSE(core.messageThread()->MessagesRunning());
  EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
}

}  // namespace
