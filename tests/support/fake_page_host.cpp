/*
 * Backs the widget-test host with a module memory in RAM, a way to run steps on the Qt thread, a
 * modal wait driven by a local event loop, and the application setup. RamModule keeps two equal
 * memories behind one mutex: block reads and writes copy whole blocks, log the addresses that
 * succeed, and fail for out-of-range or marked addresses, while a hold flag can park writers.
 * FakePageHost builds a DeviceCore from its own members, and the core's workers reach the UI
 * thread through TestQtUiThread and the RAM module through the block device. Its destructor
 * releases every waiter before the workers are stopped and joined.
 */
#include "support/fake_page_host.h"

#include "editors/ui_post.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <unistd.h>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "link/thread_stop.h"
#include "transfer/show_message_thread.h"
#include "transfer/transfer_worker_set.h"

namespace {
// E and P get this same size; BlockRead and BlockWrite refuse any block that would run past it.
constexpr size_t kModuleMemorySize = 0x8000;  // blocks 0 ... 63
}

// ---- RamModule ----------------------------------------------------------------------------------

RamModule::RamModule() : e_(kModuleMemorySize, 0), p_(kModuleMemorySize, 0) {}

// Only E and P have memory behind them; any other selector gives null, and both block calls turn
// that into a failure.
std::vector<uint8_t>* RamModule::select(MemorySelector s) {
  if (s == MemorySelector::E) return &e_;
  if (s == MemorySelector::P) return &p_;
  return nullptr;
}

// A block that would end past the memory fails; for example, an address of 0x8000 is refused
// outright. Only successful reads reach the log, so a failing address never appears in reads().
bool RamModule::BlockRead(uint32_t address, uint8_t* destination, MemorySelector selector) {
  std::lock_guard l(m_);
  std::vector<uint8_t>* mem = select(selector);
  if (!mem || address + kBlockSize > mem->size()) return false;
  if (std::find(failing_.begin(), failing_.end(), address) != failing_.end()) return false;
  std::memcpy(destination, mem->data() + address, kBlockSize);
  reads_.push_back(address);
  return true;
}

// The hold is waited out before the range and failure checks, so a held write blocks even if it
// would fail. The wait releases the mutex, so reads, fill and releaseWrites can run meanwhile.
bool RamModule::BlockWrite(uint32_t address, const uint8_t* source, MemorySelector selector) {
  std::unique_lock l(m_);
  released_.wait(l, [this] { return !held_; });
  std::vector<uint8_t>* mem = select(selector);
  if (!mem || address + kBlockSize > mem->size()) return false;
  if (std::find(failing_.begin(), failing_.end(), address) != failing_.end()) return false;
  std::memcpy(mem->data() + address, source, kBlockSize);
  writes_.push_back(address);
  return true;
}

// Any letter other than 'P' selects E. Bytes past the end are dropped: 10 bytes at 0x7FFC write
// only 4, and a start at or past the end writes nothing.
void RamModule::fill(char memory, uint32_t address, const std::vector<uint8_t>& bytes) {
  std::lock_guard l(m_);
  std::vector<uint8_t>& mem = memory == 'P' ? p_ : e_;
  if (address >= mem.size()) return;
  const size_t n = std::min(bytes.size(), mem.size() - address);
  std::copy(bytes.begin(), bytes.begin() + n, mem.begin() + address);
}

void RamModule::fill(char memory, uint32_t address, const std::string& bytes) {
  fill(memory, address, std::vector<uint8_t>(bytes.begin(), bytes.end()));
}

// The count is clamped the same way: bytes('E', 0x7FF8, 16) returns 8 bytes, and a start past the
// end returns none.
std::vector<uint8_t> RamModule::bytes(char memory, uint32_t address, size_t count) const {
  std::lock_guard l(m_);
  const std::vector<uint8_t>& mem = memory == 'P' ? p_ : e_;
  if (address >= mem.size()) return {};
  const size_t n = std::min(count, mem.size() - address);
  return std::vector<uint8_t>(mem.begin() + address, mem.begin() + address + n);
}

std::vector<uint8_t> RamModule::memory(char memory) const {
  std::lock_guard l(m_);
  return memory == 'P' ? p_ : e_;
}

std::vector<uint32_t> RamModule::writes() const {
  std::lock_guard l(m_);
  return writes_;
}

std::vector<uint32_t> RamModule::reads() const {
  std::lock_guard l(m_);
  return reads_;
}

void RamModule::clearLog() {
  std::lock_guard l(m_);
  writes_.clear();
  reads_.clear();
}

void RamModule::holdWrites() {
  std::lock_guard l(m_);
  held_ = true;
}

void RamModule::releaseWrites() {
  {
    std::lock_guard l(m_);
    held_ = false;
  }
  // Notifying after the lock is dropped lets the woken writers take the mutex at once; notify_all
  // frees every parked write, not just one.
  released_.notify_all();
}

// Addresses can be added more than once and never removed; a marked address fails both reads and
// writes.
void RamModule::failAt(uint32_t address) {
  std::lock_guard l(m_);
  failing_.push_back(address);
}

// ---- TestQtUiThread ---------------------------------------------------------------------------------

struct TestQtUiThread::State {
  std::mutex m;
  std::condition_variable cv;
  bool shutdown = false;
};

// The context object belongs to the constructing thread, and posted steps run on whichever thread
// owns it.
TestQtUiThread::TestQtUiThread() : state_(std::make_shared<State>()), context_(new QObject) {}

TestQtUiThread::~TestQtUiThread() {
  shutdown();
  delete context_;
}

void TestQtUiThread::shutdown() {
  {
    std::lock_guard l(state_->m);
    state_->shutdown = true;
  }
  state_->cv.notify_all();
}

void TestQtUiThread::runAndWait(std::function<void()> step) {
  // A caller already on that thread runs the step directly, because posting it and then waiting
  // would block the very loop that has to run it.
  if (QThread::currentThread() == context_->thread()) {
    step();
    return;
  }
  // The lambda holds its own copies of the shared state and the done flag, so both outlive this
  // call and this object.
  auto state = state_;
  auto done = std::make_shared<bool>(false);
  {
    std::lock_guard l(state->m);
    if (state->shutdown) return;
  }
  PostToUi(context_, [state, done, step = std::move(step)] {
    {
      std::lock_guard l(state->m);
      // A step still queued when shutdown comes is dropped, not run.
      if (state->shutdown) return;
    }
    step();
    {
      // done is set under the mutex so the waiter cannot check it and then miss the notify.
      std::lock_guard l(state->m);
      *done = true;
    }
    state->cv.notify_all();
  });
  std::unique_lock l(state->m);
  // The wait also ends on shutdown; then the step may never have run.
  state->cv.wait(l, [&] { return *done || state->shutdown; });
}

// ---- EventLoopWaitBox ---------------------------------------------------------------------------

TransferResult EventLoopWaitBox::ShowModal() {
  ++shown_;
  QEventLoop loop;
  QTimer poll;
  TransferResult result = TransferResult::Pending;
  QElapsedTimer clock;
  clock.start();
  // The flag is polled every 2 ms and reset once seen, so the next ShowModal waits for a fresh
  // completion. If the limit passes first, the result stays Pending.
  QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
    if (flags_.TransferDone.load(std::memory_order_acquire)) {
      flags_.TransferDone.store(false, std::memory_order_release);
      result = flags_.TransferOutcome.load(std::memory_order_acquire);
      loop.quit();
    } else if (clock.elapsed() > limit_.count()) {
      loop.quit();  // the worker never finished: the test fails on the result
    }
  });
  poll.start(2);
  loop.exec();
  return result;
}

namespace {
// Between two polls of WaitUntil the user-interface thread processes its
// events, so that what is queued to it lands; other threads sleep.
void ProcessEventsPause(std::chrono::milliseconds step) {
  QCoreApplication* app = QCoreApplication::instance();
  // Without an application, or off its thread, the plain sleep is used.
  if (!app || QThread::currentThread() != app->thread()) return test_wait::Sleep(step);
  // Sleeps in the event dispatcher until something arrives or the step passes.
  QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents,
                                  static_cast<int>(step.count()));
}
// Installs the event-processing pause when this file's statics are initialized, even before
// EnsureTestApp is called.
[[maybe_unused]] const bool kEventsWhileWaiting = (UseEventsWhileWaiting(), true);
}  // namespace

void UseEventsWhileWaiting() { test_wait::CurrentPause() = ProcessEventsPause; }

void EnsureTestApp() {
  UseEventsWhileWaiting();
  if (QCoreApplication::instance()) return;
  // An explicit platform choice in the environment is kept; offscreen is used only when none is
  // set.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // The pages' automatic backups go to a folder of the test program's own,
  // never into the user's data folder; it goes when the program ends.
  static const std::string data =
      (std::filesystem::temp_directory_path() / ("kr-tests-data-" + std::to_string(::getpid()))).string();
  ::setenv("XDG_DATA_HOME", data.c_str(), 1);
  // This registration happens once, because later calls return before reaching it once the
  // application exists.
  std::atexit([] {
    std::error_code ignored;
    std::filesystem::remove_all(data, ignored);
  });
  // These are static because QApplication keeps references to argc and argv for its whole life.
  static int argc = 1;
  static char name[] = "kr5100sk-tests";
  static char* argv[] = {name, nullptr};
  new QApplication(argc, argv);  // lives for the whole test program
}

// ---- FakePageHost -------------------------------------------------------------------------------

namespace {
DeviceCoreParts FakeHostParts(FakePageHost& h) {
  DeviceCoreParts parts{h.ui, h, h.dialogs};
  parts.label = &h.label;
  // Short animation steps keep the status texts quick; they still sleep.
  parts.messageWait = [](int ms) { BusyDelay(std::min(ms, 20)); };
  parts.waitBox = &h.waitBox;  // a member built after the core: only its address is kept
  // The lambda reads the atomic on every call, so a test can flip recode while the core runs.
  parts.autoRecode = [&h] { return h.recode.load(); };
  // No serial line here: blocks go to the RAM module, command exchanges fail at once.
  parts.blocks = &h.module;
  return parts;
}
}  // namespace

// The reference members bind to the core's parts after the core is built, in declaration order.
FakePageHost::FakePageHost()
    : core(FakeHostParts(*this)),
      eeprom(core.eepromImage()),
      prom(core.promImage()),
      link(core.linkFlags()),
      owner(core.linkOwner()),
      transfer(core.transferFlags()) {
  owner.SetModuleConnected(true);
}

FakePageHost::~FakePageHost() {
  // Workers and the message thread may be waiting for the event loop, which
  // no longer runs: release them first, then stop and join.
  ui.shutdown();
  // Writes parked by holdWrites would otherwise keep their workers from being joined.
  module.releaseWrites();
  core.StopWorkers();
  if (portExchange_) portExchange_->Stop();
  portExchange_.reset();
  // The core joins its workers, then its message thread.
}

void FakePageHost::SetLengthText(const QString& text) {
  lengthText = text;
  lengthTexts.push_back(text);
}

void FakePageHost::RegisterLinkControl(QWidget* control, std::function<bool()> enableWhen) {
  linkControls.emplace_back(control, std::move(enableWhen));
}

void FakePageHost::RegisterUserModeControl(QWidget* control, UserModeAction action) {
  userModeControls.emplace_back(control, action);
}

QString FakePageHost::PrintSequenceAt(int index) const {
  return index >= 0 && index < sequenceTexts.size() ? sequenceTexts[index] : QString();
}

QString FakePageHost::LogotypeAt(int index) const {
  return index >= 0 && index < logotypePaths.size() ? logotypePaths[index] : QString();
}

void FakePageHost::DisableLinkControls() {
  // QPointer becomes null when its widget is destroyed, so deleted controls are skipped.
  for (auto& [control, when] : linkControls)
    if (control) control->setEnabled(false);
}

void FakePageHost::EnableLinkControls() {
  // A control without a predicate is always enabled; otherwise the predicate decides.
  for (auto& [control, when] : linkControls)
    if (control) control->setEnabled(!when || when());
}

void FakePageHost::usePort(TRFPort& port) {
  core.services().line = LinkLine(&port);
  // Both the line and the exchange now use this port; a previous port's worker is destroyed when
  // the pointer is replaced.
  portExchange_ = std::make_unique<ExchangeWorker>(ExchangeWorkerDeps{&port, owner, transfer, ui, *this});
  core.services().exchange = portExchange_.get();
}

void FakePageHost::setConnected(bool connected) {
  owner.SetModuleConnected(connected);
  if (connected)
    EnableLinkControls();
  else
    DisableLinkControls();
}

bool FakePageHost::waitTransferIdle(std::chrono::milliseconds limit) {
  return WaitUntil([this] { return transfer.TransferDone.load(std::memory_order_acquire); }, limit);
}

bool FakePageHost::statusShowed(const std::string& prefix, std::chrono::milliseconds limit) const {
  return WaitUntil([&] { return label.saw(prefix); }, limit);
}
