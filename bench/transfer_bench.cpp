// Reads the whole configuration image (blocks 0 ... 62) through the read
// worker from the simulator pacing its output at 115200 baud, and compares the
// elapsed time with the wire time of the bytes actually exchanged.
//
// Last line: ratio=<elapsed/wire> cpu=<process CPU / elapsed in %>. The CPU
// figure covers the whole process, simulator threads included, so the tool's
// own share is at most that.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "link/block_protocol.h"
#include "link/link_flags.h"
#include "link/trf_port.h"
#include "link/ui_thread.h"
#include "link/link_controls.h"
#include "model/memory_image.h"
#include "module_simulator.h"
#include "transfer/dialogs.h"
#include "transfer/show_message_thread.h"
#include "transfer/transfer_flags.h"
#include "transfer/transfer_worker.h"

namespace {

constexpr int kBaud = 115200;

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

double ProcessCpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

}  // namespace

int main() {
  SimOptions options;
  options.listenBaud = kBaud;
  options.paceOutput = true;
  ModuleSimulator sim(options);
  sim.start();

  TRFPort port;
  port.SetRtsCtsHandshake(false);
  port.SetBaudRate(kBaud);
  port.SetPort(sim.portPath());
  port.Open();

  LinkFlags link;
  link.ConnectionState = true;
  TransferFlags flags;
  MemoryImage eeprom(kEepromImageSize);
  PortBlockDevice device(port);
  DirectUiThread ui;
  QuietLabel label;
  NoControls controls;
  NoDialogs dialogs;
  TShowMessageThread messages(label, ui);
  TReadPacketsThread reader({device, eeprom, flags, link, messages, ui, controls, dialogs});

  sim.clearLogs();
  const double cpu0 = ProcessCpuSeconds();
  const auto t0 = std::chrono::steady_clock::now();
  reader.StartTransfer(0, 0x7E00);
  // The wait box polls every 200 ms; here a short sleep keeps the measurement fine-grained.
  while (!flags.TransferDone.load(std::memory_order_acquire))
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  const auto t1 = std::chrono::steady_clock::now();
  const double cpu = ProcessCpuSeconds() - cpu0;

  if (flags.TransferOutcome.load() != 1) {
    std::fprintf(stderr, "transfer failed\n");
    return 1;
  }
  size_t bytes = 0;
  for (const WireEvent& ev : sim.wireLog())
    if (ev.direction != WireDirection::Dropped) bytes += ev.bytes.size();
  const double elapsed = std::chrono::duration<double>(t1 - t0).count();
  const double wire = bytes * 10.0 / kBaud;
  std::printf("blocks=63 bytes=%zu\n", bytes);
  std::printf("elapsed=%.3f s\n", elapsed);
  std::printf("wire=%.3f s at %d baud\n", wire, kBaud);
  std::printf("ratio=%.3f cpu=%.1f\n", elapsed / wire, 100.0 * cpu / elapsed);
  reader.Stop();
  messages.Stop();
  port.Close();
  sim.stop();
  return 0;
}
