// kr5100-sim: the module simulator as a program, for trying the tool without a module.
#include <signal.h>

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "boot_file.h"
#include "module_simulator.h"
#include "sim_cli.h"

// Exit status is 2 for a bad command line, 1 when a file, the simulator or a dump fails, and 0
// otherwise.
int main(int argc, char** argv) {
  SimCommandLine cl;
  std::string error;
  if (!parseSimCommandLine(std::vector<std::string>(argv + 1, argv + argc), cl, error)) {
    std::fprintf(stderr, "kr5100-sim: %s\n%s", error.c_str(), simUsage().c_str());
    return 2;
  }
  if (cl.help) {
    std::fputs(simUsage().c_str(), stdout);
    return 0;
  }
  // Writing a boot file is a mode of its own: the simulator is never built, and the program ends
  // right after the write.
  if (!cl.writeBootFile.empty()) {
    if (!writeBootLoaderFile(cl.writeBootFile, error)) {
      std::fprintf(stderr, "kr5100-sim: %s\n", error.c_str());
      return 1;
    }
    return 0;
  }

  // Signals are taken by sigwait below; block them before any thread starts.
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGUSR1);
  pthread_sigmask(SIG_BLOCK, &set, nullptr);

  try {
    ModuleSimulator sim(cl.options);
    for (const auto& [memory, path] : cl.loads) {
      std::vector<uint8_t> bytes;
      if (!readBinaryFile(path, bytes, error)) {
        std::fprintf(stderr, "kr5100-sim: %s\n", error.c_str());
        return 1;
      }
      // The target memory's size is taken from the length of its dump; a longer image only draws a
      // warning that just its first size bytes fit.
      size_t size = sim.dump(memory).size();
      if (bytes.size() > size) {
        std::fprintf(stderr, "kr5100-sim: %s: only the first %zu bytes fit memory %c\n", path.c_str(), size, memory);
      }
      sim.load(memory, bytes);
    }
    sim.faults().setCopyAnswer(cl.copyAnswer);
    sim.faults().dropPromWrites(cl.dropPromWrites);
    sim.faults().setNakFlashWrites(cl.nakFlash);
    sim.start();
    // The PORT and LINK lines are flushed at once, because stdout to a pipe is fully buffered and
    // a reader waits for these lines.
    std::printf("PORT %s\n", sim.portPath().c_str());
    if (!cl.options.linkPath.empty()) std::printf("LINK %s\n", cl.options.linkPath.c_str());
    std::fflush(stdout);

    for (;;) {
      int sig = 0;
      // A failed sigwait ends the loop like SIGINT or SIGTERM; SIGUSR1 only dumps the memories,
      // reports any error and keeps running.
      if (sigwait(&set, &sig) != 0) break;
      if (sig == SIGUSR1) {
        if (!cl.dumpDir.empty() && !dumpMemories(sim, cl.dumpDir, error)) {
          std::fprintf(stderr, "kr5100-sim: %s\n", error.c_str());
        }
        continue;
      }
      break;
    }
    // The last dump is taken after stop. Its failure, unlike a SIGUSR1 dump's, turns the exit
    // status to 1.
    sim.stop();
    if (!cl.dumpDir.empty() && !dumpMemories(sim, cl.dumpDir, error)) {
      std::fprintf(stderr, "kr5100-sim: %s\n", error.c_str());
      return 1;
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "kr5100-sim: %s\n", e.what());
    return 1;
  }
  return 0;
}
