/*
 * Turns the simulator's arguments into a SimCommandLine, supplies the usage text, and moves memory
 * images between files and the simulator. parseSimCommandLine walks the arguments once, left to
 * right, so a later option overwrites the field an earlier one set, and value-taking options
 * consume the next argument. readBinaryFile loads an image named by a --load option, and
 * dumpMemories writes the four memories out. kMaxJournal caps both the --journal-size option and
 * the size of a loaded file.
 */
#include "sim_cli.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <fstream>
#include <iterator>

#include "module_simulator.h"

namespace {
// from_chars refuses leading spaces and '+', and sets an error on overflow. The end-pointer check
// refuses trailing text: "12x" fails, and "-1" parses but falls below lo.
bool toNumber(const std::string& s, long long lo, long long hi, long long& v) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  return ec == std::errc() && p == s.data() + s.size() && v >= lo && v <= hi;
}

// 64 MiB, 67,108,864 bytes.
constexpr long long kMaxJournal = 64LL * 1024 * 1024;
}  // namespace

std::string simUsage() {
  return "usage: kr5100-sim [--link PATH] [--baud N] [--fresh | --ready] [--free-cell 0|255] [--pace] [--boot]\n"
         "                  [--trace] [--load-e FILE] [--load-p FILE] [--load-m FILE] [--load-f FILE]\n"
         "                  [--dump-dir DIR] [--journal-size BYTES] [--journal-docs N] [--blank] [--boot-banner TEXT]\n"
         "                  [--copy-answer normal|nak|silent|zero-first]\n"
         "                  [--drop-prom-writes N] [--fail-prom-block N] [--no-currency-answer]\n"
         "                  [--nak-flash] [--reply-latency MS]\n"
         "       kr5100-sim --write-boot-file FILE\n"
         "Plays the fiscal module on a pseudo-terminal and prints \"PORT <path>\" when ready.\n"
         "--fresh: only the factory's fiscal records; --ready: those, the header and the logotype.\n"
         "--baud 0 answers at any speed. SIGUSR1 (and exit) dumps the memories into --dump-dir.\n"
         "--drop-prom-writes N acknowledges the next N fiscal-memory blocks without keeping them.\n"
         "--write-boot-file FILE writes a boot-loader file the simulated boot loader takes\n"
         "(for the FLASH page: bootkb6100.bin beside the tool) and ends.\n"
         "--fail-prom-block N keeps the next N fiscal-memory blocks and refuses the one after them.\n"
         "--no-currency-answer leaves ESC ! M unanswered.\n"
         "--journal-docs N fills the journal with N short documents (its memory grows to hold them).\n"
         "--reply-latency MS holds back the first byte of every reply MS milliseconds, as a USB-serial\n"
         "adapter with that latency timer does (16 on many).\n";
}

bool parseSimCommandLine(const std::vector<std::string>& args, SimCommandLine& out, std::string& error) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Advances i through the reference capture so the value is not taken as an option on the next
    // pass. A missing value names the option in error.
    auto value = [&](std::string& v) {
      if (i + 1 >= args.size()) {
        error = a + " needs a value";
        return false;
      }
      v = args[++i];
      return true;
    };
    std::string v;
    long long n = 0;
    if (a == "--help" || a == "-h") {
      out.help = true;
    } else if (a == "--fresh") {
      // Only clears activated, so "--ready --fresh" still leaves readyToActivate set.
      out.options.activated = false;
    } else if (a == "--ready") {
      out.options.activated = false;
      out.options.readyToActivate = true;
    } else if (a == "--pace") {
      out.options.paceOutput = true;
    } else if (a == "--boot") {
      out.options.bootLoader = true;
    } else if (a == "--nak-flash") {
      out.nakFlash = true;
    } else if (a == "--trace") {
      out.options.trace = true;
    } else if (a == "--blank") {
      out.options.demoContent = false;
    } else if (a == "--link") {
      if (!value(out.options.linkPath)) return false;
    } else if (a == "--boot-banner") {
      if (!value(out.options.bootBanner)) return false;
    } else if (a == "--write-boot-file") {
      if (!value(out.writeBootFile)) return false;
    } else if (a == "--dump-dir") {
      if (!value(out.dumpDir)) return false;
    } else if (a == "--baud") {
      if (!value(v)) return false;
      // 0 is allowed; the usage text gives it as answering at any speed.
      if (!toNumber(v, 0, 4000000, n)) {
        error = "bad speed: " + v;
        return false;
      }
      out.options.listenBaud = static_cast<int>(n);
    } else if (a == "--free-cell") {
      if (!value(v)) return false;
      // "128" passes the range check but is refused by the 0-or-255 rule.
      if (!toNumber(v, 0, 255, n) || (n != 0 && n != 255)) {
        error = "--free-cell takes 0 or 255";
        return false;
      }
      out.options.freeCell = static_cast<uint8_t>(n);
    } else if (a == "--copy-answer") {
      if (!value(v)) return false;
      if (v == "normal") {
        out.copyAnswer = CopyAnswer::Normal;
      } else if (v == "nak") {
        out.copyAnswer = CopyAnswer::Nak;
      } else if (v == "silent") {
        out.copyAnswer = CopyAnswer::Silent;
      } else if (v == "zero-first") {
        out.copyAnswer = CopyAnswer::ZeroFirst;
      } else {
        error = "--copy-answer takes normal, nak, silent or zero-first";
        return false;
      }
    } else if (a == "--journal-size") {
      if (!value(v)) return false;
      if (!toNumber(v, 4096, kMaxJournal, n)) {
        error = "bad journal size: " + v;
        return false;
      }
      out.options.journalSize = static_cast<size_t>(n);
    } else if (a == "--journal-docs") {
      if (!value(v)) return false;
      if (!toNumber(v, 0, 50000, n)) {
        error = "bad document count: " + v;
        return false;
      }
      out.options.journalDocs = static_cast<size_t>(n);
    } else if (a == "--drop-prom-writes") {
      if (!value(v)) return false;
      if (!toNumber(v, 0, 1000000, n)) {
        error = "bad count: " + v;
        return false;
      }
      out.dropPromWrites = static_cast<int>(n);
    } else if (a == "--fail-prom-block") {
      if (!value(v)) return false;
      if (!toNumber(v, 0, 1000000, n)) {
        error = "bad count: " + v;
        return false;
      }
      out.failPromWriteAfter = static_cast<int>(n);
    } else if (a == "--no-currency-answer") {
      out.noCurrencyAnswer = true;
    } else if (a == "--reply-latency") {
      if (!value(v)) return false;
      if (!toNumber(v, 0, 10000, n)) {
        error = "bad latency: " + v;
        return false;
      }
      out.replyLatencyMs = static_cast<int>(n);
    } else if (a.size() == 8 && a.compare(0, 7, "--load-") == 0 && std::strchr("epmf", a[7])) {
      if (!value(v)) return false;
      out.loads.emplace_back(static_cast<char>(a[7] - 'a' + 'A'), v);
    } else {
      error = "unknown option: " + a;
      return false;
    }
  }
  return true;
}

bool readBinaryFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot open " + path + ": " + std::strerror(errno);
    return false;
  }
  // The largest memory is the journal; nothing larger can be loaded anyway.
  bytes.clear();
  char buf[65536];
  // A short last read makes read() false, but gcount() keeps its bytes. A 70,000-byte file reads
  // 65,536 bytes, then 4,464, then stops when gcount() is 0.
  while (in.read(buf, sizeof buf) || in.gcount() > 0) {
    bytes.insert(bytes.end(), buf, buf + in.gcount());
    // Checked after each chunk, so at most one 64 KiB chunk past the limit is read before the
    // refusal.
    if (bytes.size() > static_cast<size_t>(kMaxJournal)) {
      error = path + " is larger than any memory";
      return false;
    }
  }
  return true;
}

bool dumpMemories(const ModuleSimulator& sim, const std::string& dir, std::string& error) {
  const std::pair<char, const char*> files[] = {{'E', "eeprom.bin"}, {'P', "prom.bin"}, {'M', "journal.bin"},
                                                {'F', "flash.bin"}};
  for (const auto& [memory, name] : files) {
    std::string path = dir + "/" + name;
    std::vector<uint8_t> bytes = sim.dump(memory);
    // trunc replaces an existing file. The check after write covers both a failed open and a
    // failed write, and stops at the first failing file while earlier files stay written.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
      error = "cannot write " + path;
      return false;
    }
  }
  return true;
}
