#pragma once
// The journal page on a simulated module: the page host of the widget tests
// (it keeps the link controls) over a simulator session's services.
#include <QCoreApplication>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "reports/journal_page.h"
#include "reports/journal_records.h"
#include "support/fake_page_host.h"
#include "support/scratch_files.h"
#include "support/sim_session.h"
#include "transfer/wait_box.h"

// The wait box with an Escape key: once cancelWhen() holds it cancels the
// job, then waits for the worker as the real box does.
class EscapeWaitBox : public WaitBox {
 public:
  EscapeWaitBox(TransferFlags& flags, std::function<bool()> cancelWhen)
      : flags_(flags), cancelWhen_(std::move(cancelWhen)) {}
  TransferResult ShowModal() override { return ShowModalCancellable({}); }
  TransferResult ShowModalCancellable(const std::function<void()>& cancel) override {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!flags_.TransferDone.load(std::memory_order_acquire)) {
      if (std::chrono::steady_clock::now() > deadline) return TransferResult::Pending;
      if (cancel && !cancelled && cancelWhen_()) {
        cancelled = true;
        cancelledAt = std::chrono::steady_clock::now();
        cancel();
      }
      QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
    }
    doneAt = std::chrono::steady_clock::now();
    flags_.TransferDone.store(false, std::memory_order_release);
    return flags_.TransferOutcome.load(std::memory_order_acquire);
  }
  void Show() override {}

  bool cancelled = false;
  std::chrono::steady_clock::time_point cancelledAt, doneAt;

 private:
  TransferFlags& flags_;
  std::function<bool()> cancelWhen_;
};

class JournalSimHost {
 public:
  explicit JournalSimHost(SimOptions options = {}) : session(options) {
    host.useServices(&session.services());
    page.setJournalCacheFolder(cacheDir.path("cache"));  // each test its own journal caches
  }

  // The journal memory from address 0.
  void loadJournal(const std::vector<uint8_t>& bytes, size_t offset = 0) { session.sim().load('M', bytes, offset); }
  // Header records 0, 1, ... with these numbers, the last one marked.
  void loadHeaders(const std::vector<uint32_t>& numbers) {
    std::vector<uint8_t> m(((numbers.size() + 1) / 2) * 512, 0);
    PutHeaders(m, numbers);
    loadJournal(m);
  }
  // "ESC R M <address>" lines of the command log, in order.
  std::vector<std::string> journalReads() const {
    std::vector<std::string> out;
    for (const std::string& line : session.sim_.commandLog())
      if (line.rfind("ESC R M ", 0) == 0) out.push_back(line.substr(8));
    return out;
  }
  std::string sentBytes() const {
    std::string bytes;
    for (const WireEvent& ev : session.sim_.wireLog())
      if (ev.direction == WireDirection::ToModule) bytes.append(ev.bytes.begin(), ev.bytes.end());
    return bytes;
  }
  // True once the status bar has shown a text starting with prefix.
  bool showed(const std::string& prefix) const {
    return WaitUntil([&] { return session.label.saw(prefix); }, std::chrono::seconds(5));
  }

  struct AppFirst {
    AppFirst() { EnsureTestApp(); }
  } app;  // before any widget
  SimSession session;
  ScratchDir cacheDir{"kr-journal-host"};
  FakePageHost host;
  JournalPage page{host};
};
