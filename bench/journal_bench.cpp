// Lists the electronic journal of a simulated module holding 3000 documents
// (1500 header blocks), the simulator pacing its output at 115200 baud, and
// compares the elapsed time with the wire time of the bytes exchanged. Then
// lists again with the cache the first listing left (block 0 and the last
// cached block are read) and searches for a listed number.
//
// Lines: list blocks=<n> elapsed=<s> wire=<s>, cached blocks=<n> ..., last
// journal ratio=<elapsed/wire of the first listing> cached_blocks=<n> search_blocks=<n>.
// Target: ratio <= 1.05, cached_blocks = 2, search_blocks <= 2.
// `journal_bench --docs N` lists N documents instead.
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "link/trf_port.h"
#include "module_simulator.h"
#include "support/sim_line.h"
#include "service/journal_list_job.h"

namespace {

constexpr int kBaud = 115200;

struct Run {
  JournalListJobResult result;
  double elapsed = 0, wire = 0;
};

Run List(ModuleSimulator& sim, TRFPort& port, const std::string& cache, std::optional<int64_t> target) {
  sim.clearLogs();
  Run r;
  const auto t0 = std::chrono::steady_clock::now();
  r.result = RunJournalListJob(port, cache, target, {});
  r.elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  r.wire = WireBytes(sim) * 10.0 / kBaud;
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  size_t docs = 3000;
  if (argc == 3 && std::strcmp(argv[1], "--docs") == 0) docs = std::strtoul(argv[2], nullptr, 10);
  SimOptions options;
  options.listenBaud = kBaud;
  options.paceOutput = true;
  options.journalDocs = docs;
  SimLine line(options, PortTimeouts{}, kBaud);
  ModuleSimulator& sim = line.sim;
  TRFPort& port = line.port;

  char folder[] = "/tmp/kr-journal-bench.XXXXXX";
  if (!mkdtemp(folder)) return 1;
  const std::string cache = folder;

  const Run first = List(sim, port, cache, std::nullopt);
  const Run second = List(sim, port, cache, std::nullopt);
  const Run search = List(sim, port, cache, static_cast<int64_t>(docs / 2 + 1));
  std::filesystem::remove_all(cache);
  if (first.result.listing.end != JournalListResult::End::Complete ||
      second.result.listing.end != JournalListResult::End::Complete ||
      search.result.listing.end != JournalListResult::End::Found) {
    std::fprintf(stderr, "listing failed\n");
    return 1;
  }
  std::printf("list rows=%zu blocks=%u elapsed=%.3f s wire=%.3f s\n", first.result.listing.cache.rows.size(),
              first.result.listing.blocksRead, first.elapsed, first.wire);
  std::printf("cached blocks=%u elapsed=%.3f s\n", second.result.listing.blocksRead, second.elapsed);
  std::printf("search blocks=%u elapsed=%.3f s\n", search.result.listing.blocksRead, search.elapsed);
  std::printf("journal ratio=%.3f cached_blocks=%u search_blocks=%u\n", first.elapsed / first.wire,
              second.result.listing.blocksRead, search.result.listing.blocksRead);
  return 0;
}
