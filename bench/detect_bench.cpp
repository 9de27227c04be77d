// How long a scan takes to find the module on the 4th of 4 ports, the module
// answering at 115200 only and the other three ports silent, with the default
// port time-outs: the tool's scan (quick pass first) beside the same scan
// done port by port with the configured time-outs.
//
// Lines: quick_s=<seconds> ... then full_s=<seconds> ..., last
// detect quick_s=<s> full_s=<s> speedup=<full/quick>.
// `detect_bench --quick-only` skips the port-by-port run (about 100 s).
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "link/fm_detect_thread.h"
#include "link/link_flags.h"
#include "link/link_owner.h"
#include "link/thread_stop.h"
#include "link/trf_port.h"
#include "module_simulator.h"
#include "support/sim_line.h"

namespace {

using Clock = std::chrono::steady_clock;

struct QuietUi : DetectUi {
  DetectStartSettings StartSettings() override { return {}; }  // no last place
  void SetSpeed(int) override {}
  void ShowProbing(const std::string&) override {}
  void ShowNotFound() override {}
  void ShowIdentity(const std::string&) override {}
  void ShowCardSerial(uint32_t) override {}
  void ShowConnected(const std::string&) override {}
};

struct ListEnumerator : PortEnumerator {
  std::vector<std::string> list;
  std::vector<std::string> ports() override { return list; }
};

struct Result {
  double seconds = 0;
  bool found = false;
  std::string port;
  int baud = 0;
};

Result Scan(ListEnumerator& enumerator, ScanPasses passes) {
  TRFPort port;  // default time-outs and handshakes, as a fresh settings file has them
  LinkFlags flags;
  LinkOwner owner(flags);
  QuietUi ui;
  const Clock::time_point start = Clock::now();
  FMDetectThread search(TDetectMode::dmStartUp, port, owner, ui, &enumerator, passes);
  search.Join();
  Result r;
  r.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  r.found = flags.ConnectionState.load();
  r.port = port.Port();
  r.baud = port.BaudRate();
  return r;
}

void Print(const char* name, const Result& r) {
  std::printf("%s=%.2f found=%s port=%s baud=%d\n", name, r.seconds, r.found ? "yes" : "no",
              r.found ? r.port.c_str() : "-", r.found ? r.baud : 0);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  const bool quickOnly = argc > 1 && std::strcmp(argv[1], "--quick-only") == 0;

  std::vector<std::unique_ptr<ModuleSimulator>> sims = SilentLinesThenModule(4, 115200);
  ListEnumerator enumerator;
  enumerator.list = PortPaths(sims);

  const Result quick = Scan(enumerator, ScanPasses::QuickThenFull);
  Print("quick_s", quick);
  if (quickOnly) return quick.found ? 0 : 1;
  const Result full = Scan(enumerator, ScanPasses::FullOnly);
  Print("full_s", full);
  const bool same = quick.found && full.found && quick.port == full.port && quick.baud == full.baud;
  std::printf("detect quick_s=%.2f full_s=%.2f speedup=%.0f same_result=%s\n", quick.seconds, full.seconds,
              full.seconds / quick.seconds, same ? "yes" : "no");
  for (auto& s : sims) s->stop();
  return same ? 0 : 1;
}
