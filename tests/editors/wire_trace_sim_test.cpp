// The wire trace of a page read holds what the module's own wire log holds.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <QLineEdit>
#include <sstream>

#include "support/sim_page_host.h"
#include "editors/display_page.h"
#include "link/wire_trace.h"

namespace {

// A run of consecutive bytes in one direction. Comparing runs rather than single reads makes the
// check independent of how the bytes were split into chunks.
struct WireRun {
  bool toModule;
  std::vector<uint8_t> bytes;
  bool operator==(const WireRun&) const = default;
};

// Empty chunks are skipped so they cannot open a run, and a change of direction starts a new one.
// For example, TX 1B, TX 49, RX 41 gives {1B 49} and {41}.
void Append(std::vector<WireRun>& runs, bool toModule, const std::vector<uint8_t>& bytes) {
  if (bytes.empty()) return;
  if (runs.empty() || runs.back().toModule != toModule) runs.push_back({toModule, {}});
  runs.back().bytes.insert(runs.back().bytes.end(), bytes.begin(), bytes.end());
}

TEST(WireTraceOnSimulator, APageReadIsTracedByteForByteInOrder) {
  const std::string path = (std::filesystem::temp_directory_path() /
                            ("kr-wire-" + std::to_string(::getpid()) + ".log")).string();
  std::filesystem::remove(path);
  ConfigSimHost host;
  host.session.sim_.clearLogs();
  host.session.port().SetWireTrace(std::make_shared<WireTrace>(path));
  DisplayPage page(host, &host.window);
  page.Reload();
  ASSERT_FALSE(page.textEdit(0)->text().isEmpty());
  host.session.port().SetWireTrace(nullptr);  // writes the last run

  std::vector<WireRun> traced;
  std::ifstream in(path);
  double previous = 0;
  // Each trace line holds a millisecond stamp, then TX or RX, then the bytes as hex pairs.
  for (std::string line; std::getline(in, line);) {
    std::istringstream fields(line);
    double ms = 0;
    std::string way;
    fields >> ms >> way;
    EXPECT_GE(ms, previous);  // monotonic
    previous = ms;
    std::vector<uint8_t> bytes;
    for (std::string hex; fields >> hex;) bytes.push_back(static_cast<uint8_t>(std::stoi(hex, nullptr, 16)));
    ASSERT_TRUE(way == "TX" || way == "RX") << line;
    Append(traced, way == "TX", bytes);
  }
  std::vector<WireRun> wire;
  // Dropped events are left out of the module's side, because the trace lists only bytes sent or
  // received.
  for (const WireEvent& ev : host.session.sim_.wireLog())
    if (ev.direction != WireDirection::Dropped) Append(wire, ev.direction == WireDirection::ToModule, ev.bytes);
  // Needing more than two runs ensures the read made several exchanges, so a match is not trivial.
  ASSERT_GT(wire.size(), 2u);
  EXPECT_EQ(traced, wire);
  std::filesystem::remove(path);
}

}  // namespace
