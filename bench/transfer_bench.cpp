// Reads the whole configuration image (blocks 0 ... 62) through the read
// worker from the simulator pacing its output at 115200 baud, and compares the
// elapsed time with the wire time of the bytes actually exchanged. Then reads
// a 3-block page range through the tool's wait box (offscreen), as a page
// does, to show that the box closes with the last block.
//
// With KR5100SK_TRACE=<file> the port writes its wire trace there meanwhile.
//
// Then reads the whole image once more with every reply held back 16 ms, as a
// USB-serial adapter with its default latency timer does, so that the cost of
// each turnaround of the line stays visible.
//
// Lines: page_ratio=<elapsed/wire of the page read>,
// image_time clean=<s> latency16=<s>, then last
// ratio=<elapsed/wire> cpu=<process CPU / elapsed in %>. The CPU figure covers
// the whole process, simulator threads included, so the tool's own share is
// at most that.
#include <sys/resource.h>
#include <unistd.h>

#include <QApplication>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>

#include "app/form_wait_r.h"
#include "link/link_owner.h"

#include "link/block_protocol.h"
#include "link/link_flags.h"
#include "link/trf_port.h"
#include "link/wire_trace.h"
#include "link/ui_thread.h"
#include "link/link_controls.h"
#include "model/memory_image.h"
#include "module_simulator.h"
#include "support/sim_line.h"
#include "transfer/dialogs.h"
#include "transfer/show_message_thread.h"
#include "transfer/transfer_flags.h"
#include "transfer/transfer_worker.h"

namespace {

constexpr int kBaud = 115200;
constexpr int kAdapterLatencyMs = 16;  // many USB-serial adapters' default latency timer

struct QuietLabel : MessageLabel {
  void SetLabelVisible(bool) override {}
  void SetLabelColor(MessageColor) override {}
  void SetLabelText(const std::string&) override {}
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

// Wakes the bench when the worker reports, as the wait box is woken.
class DoneWaiter : public DoneListener {
 public:
  void TransferFinished() override {
    std::lock_guard lock(m_);
    done_ = true;
    cv_.notify_all();
  }
  void Wait() {
    std::unique_lock lock(m_);
    cv_.wait(lock, [this] { return done_; });
    done_ = false;
  }

 private:
  std::mutex m_;
  std::condition_variable cv_;
  bool done_ = false;
};

double ProcessCpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  SimOptions options;
  options.listenBaud = kBaud;
  options.paceOutput = true;
  SimLine line(options, PortTimeouts{}, kBaud);
  ModuleSimulator& sim = line.sim;
  TRFPort& port = line.port;
  // KR5100SK_TRACE=<file> runs the same reads with the wire trace on, as the tool does.
  const char* traceFile = std::getenv("KR5100SK_TRACE");
  if (traceFile && *traceFile) {
    port.SetWireTrace(std::make_shared<WireTrace>(traceFile));
    std::printf("trace=%s\n", traceFile);
  }

  LinkFlags link;
  LinkOwner owner(link);
  owner.SetModuleConnected(true);
  TransferFlags flags;
  DoneWaiter waiter;
  flags.listener = &waiter;
  MemoryImage eeprom(kEepromImageSize);
  PortBlockDevice device(port);
  DirectUiThread ui;
  QuietLabel label;
  NoControls controls;
  NoDialogs dialogs;
  TShowMessageThread messages(label, ui);
  TReadPacketsThread reader({device, eeprom, flags, owner, messages, ui, controls, dialogs});

  sim.clearLogs();
  const double cpu0 = ProcessCpuSeconds();
  const auto t0 = std::chrono::steady_clock::now();
  reader.StartTransfer(0, 0x7E00);
  waiter.Wait();
  const auto t1 = std::chrono::steady_clock::now();
  const double cpu = ProcessCpuSeconds() - cpu0;

  if (flags.TransferOutcome.load() != TransferResult::Success) {
    std::fprintf(stderr, "transfer failed\n");
    return 1;
  }
  const size_t bytes = WireBytes(sim);
  // What the trace costs: the same exchange replayed into a trace file, timed
  // alone (the ratio's own run-to-run noise is larger than this).
  double traceSeconds = 0;
  {
    const std::string replay = "/tmp/kr5100-bench-trace-" + std::to_string(::getpid()) + ".log";
    const std::vector<WireEvent> events = sim.wireLog();
    const auto r0 = std::chrono::steady_clock::now();
    {
      WireTrace trace(replay);
      for (const WireEvent& ev : events)
        if (ev.direction != WireDirection::Dropped)
          trace.Record(ev.direction == WireDirection::ToModule ? WireWay::Tx : WireWay::Rx, ev.bytes.data(),
                       ev.bytes.size());
    }
    traceSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - r0).count();
    std::remove(replay.c_str());
  }

  // The same image behind an adapter that holds every reply back 16 ms.
  sim.faults().setReplyDelay(std::chrono::milliseconds(kAdapterLatencyMs));
  const auto l0 = std::chrono::steady_clock::now();
  reader.StartTransfer(0, 0x7E00);
  waiter.Wait();
  const double latencyElapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - l0).count();
  sim.faults().setReplyDelay(std::chrono::milliseconds(0));
  if (flags.TransferOutcome.load() != TransferResult::Success) {
    std::fprintf(stderr, "transfer at %d ms reply latency failed\n", kAdapterLatencyMs);
    return 1;
  }

  // A page read ("Ostatné", three blocks) through the wait box.
  TFormWaitR box;
  box.SetFlags(&flags);
  sim.clearLogs();
  const auto p0 = std::chrono::steady_clock::now();
  reader.StartTransfer(0x1820, 0x1CF0);
  const TransferResult page = box.ShowModal();
  const auto p1 = std::chrono::steady_clock::now();
  if (page != TransferResult::Success) {
    std::fprintf(stderr, "page read failed\n");
    return 1;
  }
  const double pageElapsed = std::chrono::duration<double>(p1 - p0).count();
  const double pageWire = WireBytes(sim) * 10.0 / kBaud;
  std::printf("page: 3 blocks, elapsed=%.3f s, wire=%.3f s\n", pageElapsed, pageWire);
  std::printf("page_ratio=%.3f\n", pageElapsed / pageWire);

  const double elapsed = std::chrono::duration<double>(t1 - t0).count();
  const double wire = bytes * 10.0 / kBaud;

  std::printf("blocks=63 bytes=%zu\n", bytes);
  std::printf("elapsed=%.3f s\n", elapsed);
  std::printf("wire=%.3f s at %d baud\n", wire, kBaud);
  std::printf("image_time clean=%.3f s latency%d=%.3f s (+%.0f%%)\n", elapsed, kAdapterLatencyMs, latencyElapsed,
              100.0 * (latencyElapsed - elapsed) / elapsed);
  std::printf("trace_share=%.4f%% of the elapsed time\n", 100.0 * traceSeconds / elapsed);
  std::printf("ratio=%.3f cpu=%.1f\n", elapsed / wire, 100.0 * cpu / elapsed);
  reader.Stop();
  messages.Stop();
  port.Close();
  sim.stop();
  return 0;
}
