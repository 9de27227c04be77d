// Soak: the tool's own workers against the simulator for many cycles while the module
// cycles through its faults (NAK, bad CRC, silence, a cut reply, the line hung up and back).
//
// Asserts: no crash; no operation outlasting the port's time-outs; every failed operation
// reported as a failure (an error is the last status text) and every success as a success;
// no module byte changed except by a write (a failed write may have stored its first
// blocks, never anything else); resident memory after the run within 10 % of its size after
// the first cycle. The last line holds the figures. Exit status 0 when all held.
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <mutex>
#include <random>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "link/block_protocol.h"
#include "link/link_controls.h"
#include "link/link_flags.h"
#include "link/link_owner.h"
#include "link/trf_port.h"
#include "link/ui_thread.h"
#include "model/eeprom_map.h"
#include "model/memory_image.h"
#include "model/text_packing.h"
#include "module_simulator.h"
#include "reports/journal_header.h"
#include "reports/journal_header_job.h"
#include "reports/journal_text_job.h"
#include "reports/journal_text.h"
#include "support/sim_line.h"
#include "transfer/dialogs.h"
#include "transfer/exchange_worker.h"
#include "transfer/image_backup.h"
#include "transfer/show_message_thread.h"
#include "transfer/transfer_flags.h"
#include "transfer/transfer_worker.h"

namespace {

using SteadyClock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr int kCycles = 20;
constexpr int kPageOpsPerCycle = 10;  // reads and writes each: 200 of each in all
// No operation may last longer than this; the worst legitimate one (a block whose
// sendings all go unanswered) stays far below it with the time-outs below.
constexpr auto kOperationLimit = 20s;

PortTimeouts SoakTimeouts() {
  PortTimeouts t;
  t.ReadInterval = 40;
  t.ReadTotalConstant = 150;
  t.ReadTotalMultiplier = 1;
  t.WriteTotalConstant = 300;
  t.WriteTotalMultiplier = 1;
  return t;
}

enum class Fault { None, Nak, BadCrc, Silence, CutReply, HangUp, Count };
const char* FaultName(Fault f) {
  static const char* names[] = {"none", "nak", "crc", "silence", "cut", "hangup"};
  return names[static_cast<int>(f)];
}

// What the workers tell the status bar, kept per operation.
class RecordingMessages : public StatusMessages {
 public:
  enum Kind { Error, Progress, Info };
  void ShowError(const std::string& t) override { Add(Error, t); }
  void ShowProgress(const std::string& t) override { Add(Progress, t); }
  void ShowInfo(const std::string& t) override { Add(Info, t); }
  void Clear() {
    std::lock_guard l(m_);
    seen_.clear();
  }
  // The kind of the last error or info text, and whether any error came.
  bool LastIsError(bool& anyError) const {
    std::lock_guard l(m_);
    anyError = false;
    int last = -1;
    for (const auto& [kind, text] : seen_) {
      if (kind == Error) anyError = true;
      if (kind != Progress) last = kind;
    }
    return last == Error;
  }
  bool AnyInfo() const {
    std::lock_guard l(m_);
    for (const auto& s : seen_)
      if (s.first == Info) return true;
    return false;
  }

 private:
  void Add(Kind k, const std::string& t) {
    std::lock_guard l(m_);
    seen_.emplace_back(k, t);
  }
  mutable std::mutex m_;
  std::vector<std::pair<Kind, std::string>> seen_;
};

class DoneWaiter : public DoneListener {
 public:
  void TransferFinished() override {
    std::lock_guard l(m_);
    done_ = true;
    cv_.notify_all();
  }
  bool Wait(std::chrono::milliseconds limit) {
    std::unique_lock l(m_);
    const bool ok = cv_.wait_for(l, limit, [&] { return done_; });
    done_ = false;
    return ok;
  }

 private:
  std::mutex m_;
  std::condition_variable cv_;
  bool done_ = false;
};

struct NoControls : LinkControls {
  void DisableLinkControls() override {}
  void EnableLinkControls() override {}
};
struct NoDialogs : Dialogs {
  DialogButton message(DialogIcon, const std::string&, const std::string&, unsigned) override { return kOk; }
  std::optional<std::string> openFile(const FileDialogRequest&) override { return std::nullopt; }
  std::optional<std::string> saveFile(const FileDialogRequest&) override { return std::nullopt; }
  std::optional<std::string> password() override { return std::nullopt; }
};

long ResidentKiB() {
  std::ifstream statm("/proc/self/statm");
  long size = 0, resident = 0;
  statm >> size >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

struct Figures {
  int operations = 0, succeeded = 0, failed = 0;
  int faults[static_cast<int>(Fault::Count)] = {};
  double longestSeconds = 0;
  std::vector<std::string> problems;
};

class Soak {
 public:
  Soak()
      : link_("/tmp/kr5100-soak-" + std::to_string(::getpid())),
        line_(Options(link_), SoakTimeouts()),
        rng_(28) {
    owner_.SetModuleConnected(true);
    flags_.listener = &waiter_;
    module_ = sim_.dump('E');
  }

  ~Soak() {
    readE_.Stop();
    writeE_.Stop();
    exchange_.Stop();
    port_.Close();
    sim_.stop();
  }

  void Cycle(int cycle) {
    for (int i = 0; i < kPageOpsPerCycle; ++i) {
      PageRead(NextFault());
      PageWrite(NextFault());
    }
    Backup(NextFault());
    Restore(NextFault());
    JournalRead(NextFault(), cycle % 4);
  }

  Figures figures;

 private:
  static SimOptions Options(const std::string& link) {
    SimOptions o;
    o.listenBaud = 0;
    o.linkPath = link;
    o.frameGap = 100ms;  // a torn frame is dropped soon, as after a hang-up
    return o;
  }

  Fault NextFault() { return static_cast<Fault>(faultTurn_++ % static_cast<int>(Fault::Count)); }

  void Problem(const std::string& what) {
    std::lock_guard l(problemsMutex_);  // the hang-up thread reports too
    figures.problems.push_back(what);
    std::fprintf(stderr, "soak: %s\n", what.c_str());
  }

  // Sets the fault up before the operation; a hang-up comes once the module has answered
  // its first request, so that it falls in the middle of the operation.
  std::thread Arm(Fault f) {
    sim_.faults().clear();
    ++figures.faults[static_cast<int>(f)];
    switch (f) {
      case Fault::Nak: sim_.faults().nakWriteBlocks(2); break;
      case Fault::BadCrc: sim_.faults().corruptBlockCrc(2); break;
      case Fault::Silence: sim_.faults().setSilent(true); break;
      case Fault::CutReply: sim_.faults().cutReplies(100, 1); break;
      case Fault::HangUp:
        sim_.clearLogs();
        return std::thread([this] {
          sim_.waitForWire(WireDirection::FromModule, 2s);
          if (!sim_.hangUpLine()) Problem("the simulator did not hang up its line");
        });
      default: break;
    }
    return {};
  }

  // After the operation: the line comes back (the adapter plugged in again) and the
  // port reopens under its name, as a new search would.
  void Disarm(std::thread& hangUp) {
    if (hangUp.joinable()) {
      hangUp.join();
      // The tool notices by itself (its monitoring thread), as it would a pulled-out adapter.
      const auto deadline = SteadyClock::now() + 2s;
      while (!port_.LineLost() && SteadyClock::now() < deadline) std::this_thread::sleep_for(5ms);
      if (!port_.LineLost()) Problem("the port did not notice its line hang up");
      if (!sim_.restoreLine()) Problem("the simulator did not restore its line");
    }
    sim_.faults().clear();
    if (!port_.Connected()) {
      try {
        port_.Open();
      } catch (const PortError& e) {
        Problem(std::string("the port did not reopen: ") + e.what());
      }
    }
  }

  // Runs start() and waits for the worker; false when it outlasted the limit.
  // expectInfo: the worker itself says "done" (a header loaded by index leaves that to the page).
  bool Run(const char* what, Fault f, const std::function<void()>& start, bool& success, bool expectInfo = true) {
    messages_.Clear();
    std::thread hangUp = Arm(f);
    const auto t0 = SteadyClock::now();
    start();
    const bool finished = waiter_.Wait(std::chrono::duration_cast<std::chrono::milliseconds>(kOperationLimit));
    const double seconds = std::chrono::duration<double>(SteadyClock::now() - t0).count();
    figures.longestSeconds = std::max(figures.longestSeconds, seconds);
    if (!finished) {
      Problem(std::string(what) + " under " + FaultName(f) + " did not end within the time-outs");
      std::fflush(stderr);
      std::_Exit(1);  // a hung worker cannot be stopped safely; the run has failed
    }
    Disarm(hangUp);
    success = flags_.TransferOutcome.load(std::memory_order_acquire) == TransferResult::Success;
    ++figures.operations;
    ++(success ? figures.succeeded : figures.failed);
    bool anyError = false;
    const bool lastIsError = messages_.LastIsError(anyError);
    if (!success && !lastIsError)
      Problem(std::string(what) + " under " + FaultName(f) + " failed without an error shown last");
    if (success && (lastIsError || (expectInfo && !messages_.AnyInfo())))
      Problem(std::string(what) + " under " + FaultName(f) + " succeeded but did not say so last");
    // Faults the protocol retries through must not fail an operation on a working line.
    if (!success && (f == Fault::None || f == Fault::BadCrc || f == Fault::Nak || f == Fault::CutReply))
      Problem(std::string(what) + " under " + FaultName(f) + " failed although the line recovers");
    return true;
  }

  const eeprom::Range& PickPage() {
    static const eeprom::Range pages[] = {eeprom::kUzavierkoveRange, eeprom::kOstatneRange,
                                          eeprom::kTextyVDokladeRange, eeprom::kHlavickaWriteRange,
                                          eeprom::kKodovanieRange};
    return pages[rng_() % std::size(pages)];
  }

  static size_t BlockStart(size_t a) { return a & ~size_t{511}; }
  static size_t BlockEnd(size_t a) { return (a + 511) & ~size_t{511}; }

  // What the module holds must be what the model says, everywhere.
  void CheckModule(const char* what, Fault f) {
    if (sim_.dump('E') != module_)
      Problem(std::string(what) + " under " + FaultName(f) + ": module bytes changed outside a write");
  }

  void CheckRead(const char* what, Fault f, size_t first, size_t last, bool success) {
    if (!success) return;
    for (size_t a = BlockStart(first); a < BlockEnd(last) && a < kEepromImageSize; ++a) {
      if (eeprom_[a] != module_[a]) {
        Problem(std::string(what) + " under " + FaultName(f) + " reported success with wrong bytes");
        return;
      }
    }
  }

  void PageRead(Fault f) {
    const eeprom::Range& r = PickPage();
    bool ok = false;
    Run("page read", f, [&] { readE_.StartTransfer(r.first, r.last); }, ok);
    CheckRead("page read", f, r.first, r.last, ok);
    CheckModule("page read", f);
  }

  // The image holds what the module holds (as after a read), with the page's own bytes
  // changed by the user; the write sends its whole blocks.
  void WriteFrom(const char* what, Fault f, size_t first, size_t last, const std::vector<std::pair<size_t, size_t>>& edits) {
    std::copy(module_.begin(), module_.begin() + kEepromImageSize, eeprom_.bytes().begin());
    for (const auto& [a, b] : edits)
      for (size_t i = a; i < b; ++i) eeprom_[i] = static_cast<uint8_t>(' ' + rng_() % 90);
    bool ok = false;
    Run(what, f, [&] { writeE_.StartTransfer(first, last); }, ok);
    const std::vector<uint8_t> now = sim_.dump('E');
    const size_t lo = BlockStart(first), hi = std::min(BlockEnd(last), module_.size());
    for (size_t i = 0; i < now.size(); ++i) {
      const bool inWrite = i >= lo && i < hi;
      const uint8_t sent = i < kEepromImageSize ? eeprom_[i] : module_[i];
      if (now[i] == module_[i] || (inWrite && now[i] == sent)) continue;
      Problem(std::string(what) + " under " + FaultName(f) + ": module byte " + std::to_string(i) +
              " holds what nobody wrote");
      break;
    }
    if (ok) {
      for (size_t i = lo; i < hi; ++i) {
        if (now[i] != eeprom_[i]) {
          Problem(std::string(what) + " under " + FaultName(f) + " reported success but the module differs");
          break;
        }
      }
    }
    module_ = now;  // a failed write may have stored its first blocks; both are allowed above
  }

  void PageWrite(Fault f) {
    const eeprom::Range& r = PickPage();
    const size_t a = r.first + rng_() % (r.last - r.first);
    const size_t b = std::min<size_t>(r.last, a + 1 + rng_() % 64);
    WriteFrom("page write", f, r.first, r.last, {{a, b}});
  }

  void Backup(Fault f) {
    bool ok = false;
    Run("backup", f, [&] { readE_.StartTransfer(kBackupRead.first, kBackupRead.last); }, ok);
    CheckRead("backup", f, kBackupRead.first, kBackupRead.last, ok);
    CheckModule("backup", f);
  }

  void Restore(Fault f) {
    const eeprom::Range& r = PickPage();
    WriteFrom("restore", f, kRestoreWrite.first, kRestoreWrite.last, {{r.first, r.last}});
  }

  void JournalRead(Fault f, int index) {
    auto feedback = JournalFeedback::Through(nullptr);
    feedback.progress = [this](const std::string& t) { messages_.ShowProgress(t); };
    feedback.info = [this](const std::string& t) { messages_.ShowInfo(t); };
    feedback.error = [this](const std::string& t) { messages_.ShowError(t); };
    JournalHeaderJob header(index, 0, feedback);
    bool ok = false;
    Run("journal header", f, [&] { exchange_.Start(header.job()); }, ok, false);
    const std::vector<uint8_t> journalBytes = sim_.dump('M');
    JournalHeader expected =
        DecodeJournalHeader(std::span<const uint8_t>(journalBytes).subspan(static_cast<size_t>(index) * 256, 256));
    if (header.result()) expected.recordIndex = header.result()->recordIndex;
    if (ok && (!header.result() || !(*header.result() == expected)))
      Problem(std::string("journal header under ") + FaultName(f) + " reported success with a wrong header");
    if (!ok) return;
    const auto range = journal::TextBlocksOf(expected.textStart, expected.textEnd);
    if (!range) return;  // an empty journal slot has no text
    JournalTextJob text(*range, false, feedback);
    Run("journal text", NextFault(), [&] { exchange_.Start(text.job()); }, ok);
    if (!ok) return;
    const auto raw = std::span<const uint8_t>(journalBytes).subspan(range->start, range->end - range->start);
    const std::string want = journal::TextFromDeviceCodePage(journal::TextLines(BytesToText(raw)), false);
    if (!text.result() || *text.result() != want)
      Problem("journal text reported success with a wrong text");
  }

  std::mutex problemsMutex_;
  std::string link_;
  SimLine line_;  // the port opens under link_, which outlives a hang-up
  ModuleSimulator& sim_ = line_.sim;
  TRFPort& port_ = line_.port;
  std::mt19937 rng_;
  int faultTurn_ = 0;
  std::vector<uint8_t> module_;  // what the module holds, as far as the tool may know

  LinkFlags linkFlags_;
  LinkOwner owner_{linkFlags_};
  TransferFlags flags_;
  DoneWaiter waiter_;
  MemoryImage eeprom_{kEepromImageSize};
  PortBlockDevice device_{port_};
  DirectUiThread ui_;
  RecordingMessages messages_;
  NoControls controls_;
  NoDialogs dialogs_;
  TReadPacketsThread readE_{{device_, eeprom_, flags_, owner_, messages_, ui_, controls_, dialogs_}};
  TWritePacketsThread writeE_{{device_, eeprom_, flags_, owner_, messages_, ui_, controls_, dialogs_}};
  ExchangeWorker exchange_{{&port_, owner_, flags_, ui_, controls_}};
};

}  // namespace

int main() {
  const auto t0 = SteadyClock::now();
  Figures figures;
  long firstCycleKiB = 0, lastKiB = 0;
  {
    Soak soak;
    for (int cycle = 0; cycle < kCycles; ++cycle) {
      soak.Cycle(cycle);
      if (cycle == 0) firstCycleKiB = ResidentKiB();
      if (std::getenv("KR_SOAK_VERBOSE")) std::fprintf(stderr, "cycle %d rss=%ldKiB\n", cycle, ResidentKiB());
    }
    lastKiB = ResidentKiB();
    figures = soak.figures;
  }
  const double growth = 100.0 * static_cast<double>(lastKiB - firstCycleKiB) / static_cast<double>(firstCycleKiB);
  if (growth > 10.0) figures.problems.push_back("resident memory grew by more than 10 %");
  const double seconds = std::chrono::duration<double>(SteadyClock::now() - t0).count();
  std::string faults;
  for (int f = 0; f < static_cast<int>(Fault::Count); ++f)
    faults += std::string(f ? " " : "") + FaultName(static_cast<Fault>(f)) + "=" + std::to_string(figures.faults[f]);
  std::printf("soak %s: operations=%d ok=%d failed=%d faults{%s} longest=%.2fs rss_first=%ldKiB rss_last=%ldKiB "
              "growth=%+.1f%% time=%.0fs problems=%zu\n",
              figures.problems.empty() ? "passed" : "FAILED", figures.operations, figures.succeeded, figures.failed,
              faults.c_str(), figures.longestSeconds, firstCycleKiB, lastKiB, growth, seconds,
              figures.problems.size());
  return figures.problems.empty() ? 0 : 1;
}
