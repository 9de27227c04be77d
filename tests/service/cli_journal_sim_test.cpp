// --journal-list and --journal-export run as a shell runs them, against the
// module simulator, with the cache in the test's own folder.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "journal.h"
#include "journal_fill.h"
#include "module_core.h"
#include "module_simulator.h"
#include "service/journal_list_output.h"
#include "support/child_process.h"
#include "support/scratch_files.h"

namespace {

// Each test runs the built executable as a child process against a simulator holding 120 journal
// documents, with settings, cache and output files in a scratch folder.
class CliJournalOnSimulator : public ::testing::Test {
 protected:
  // The earlier XDG_CACHE_HOME is saved here and restored in the destructor; pointing it at the
  // scratch folder keeps the children out of the user's cache and lets a later run reuse an
  // earlier run's cache.
  CliJournalOnSimulator() {
    // The children keep their journal caches in this test's folder.
    if (const char* old = ::getenv("XDG_CACHE_HOME")) cacheHome_ = old;
    ::setenv("XDG_CACHE_HOME", dir_.path("cache").c_str(), 1);
    sim_.start();
    // The INI points the child at the simulator's port with auto-detection and both handshakes
    // off.
    std::ofstream(settings_) << "[Port]\nReadInterval=100\nReadTotalConstant=300\n"
                                "ReadTotalMultiplier=5\nWriteTotalMultiplier=5\nWriteTotalConstant=1000\n"
                                "DSRDTR=0\nRTSCTS=0\n[Start]\nAutoDetect=0\nPort="
                             << sim_.portPath() << "\nBaudRate=9600\n";
  }
  // Every child gets --settings appended after its own arguments and runs with the scratch folder
  // as its working directory.
  ChildResult Run(std::vector<std::string> args) {
    args.push_back("--settings");
    args.push_back(settings_);
    return RunChild(KR5100SK_EXE, args, dir_.path("."));
  }
  ~CliJournalOnSimulator() override {
    if (cacheHome_) ::setenv("XDG_CACHE_HOME", cacheHome_->c_str(), 1);
    else ::unsetenv("XDG_CACHE_HOME");
  }
  // Counts the simulator's logged commands that start with "ESC R M ", the journal reads.
  size_t JournalReads() {
    size_t n = 0;
    for (const std::string& line : sim_.commandLog()) n += line.rfind("ESC R M ", 0) == 0;
    return n;
  }
  // What the page lists: every header up to the marked one, as the module holds them.
  std::vector<JournalHeader> ModuleRows() {
    std::vector<JournalHeader> rows;
    const std::vector<uint8_t> m = sim_.dump('M');
    // Walks the 'M' dump in 256-byte headers, numbering each by its position, and stops after the
    // header marked last or at the end of the dump.
    for (size_t k = 0; (k + 1) * 256 <= m.size(); ++k) {
      JournalHeader h = DecodeJournalHeader(std::span<const uint8_t>(m).subspan(k * 256, 256));
      h.recordIndex = static_cast<int64_t>(k);
      rows.push_back(h);
      if (h.lastRecord) break;
    }
    return rows;
  }

  std::optional<std::string> cacheHome_;
  ScratchDir dir_{"kr-cli-journal"};
  std::string settings_ = dir_.path("kr5100sk.INI");
  ModuleSimulator sim_{[] {
    SimOptions o;
    o.journalDocs = 120;
    return o;
  }()};
};

// The first run has no cache and costs 60 journal reads for 120 rows; the second run lists the
// same rows with only 2 reads.
TEST_F(CliJournalOnSimulator, ListPrintsThePageRowsAndUsesTheCache) {
  const ChildResult json = Run({"--journal-list", "--json"});
  ASSERT_EQ(json.status, 0) << json.err;
  const std::vector<JournalHeader> rows = ModuleRows();
  ASSERT_EQ(rows.size(), 120u);
  EXPECT_EQ(json.out, JournalRowsJson(rows));
  EXPECT_EQ(JournalReads(), 60u);

  sim_.clearLogs();
  const ChildResult text = Run({"--journal-list"});
  ASSERT_EQ(text.status, 0) << text.err;
  EXPECT_EQ(text.out, JournalRowsText(rows));
  EXPECT_EQ(JournalReads(), 2u) << "the cache of the first run";
}

TEST_F(CliJournalOnSimulator, ExportWritesTheTextsOfTheDateRange) {
  const std::string path = dir_.path("doklady.txt");
  // The two bounds use two different date notations, and the child must accept both.
  const ChildResult r = Run({"--journal-export", path, "--from", "2025-03-03", "--to", "3.3.2025"});
  ASSERT_EQ(r.status, 0) << r.err;
  // The documents of 3 March 2025 are 51 ... 100; their texts are plain lines ended by CR LF.
  std::string expected;
  sim_.withCore([&](ModuleCore& core) {
    for (const JournalDoc& d : core.journal().documents()) {
      if (d.number < 51 || d.number > 100) continue;
      std::string text = core.journal().text(d);
      // Deleting the CR of each CR LF leaves LF line ends, so the expected file has each
      // document's heading line followed by its text.
      for (size_t at; (at = text.find("\r\n")) != std::string::npos;) text.erase(at, 1);
      expected += "Doklad č. " + std::to_string(d.number) + ", 2025-03-03, hlavička č. " + std::to_string(d.index) +
                  "\n" + text + "\n";
    }
  });
  const std::vector<uint8_t> bytes = ReadFileBytes(path);
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), expected);
}

TEST_F(CliJournalOnSimulator, AWrongDateOrAMisplacedOptionIsRefusedBeforeAnythingIsSent) {
  // Three refusals: a day the month does not have, --from given with --journal-list, and a range
  // whose end precedes its start; each must exit with status 2.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--journal-export", dir_.path("x.txt"), "--from", "31.2.2025"},
        std::vector<std::string>{"--journal-list", "--from", "2025-03-01"},
        std::vector<std::string>{"--journal-export", dir_.path("x.txt"), "--from", "2025-03-02", "--to", "2025-03-01"}}) {
    const ChildResult r = Run(args);
    EXPECT_EQ(r.status, 2) << args[2] << "\n" << r.err;
  }
  // None of the three runs may reach the simulator with a journal read.
  EXPECT_EQ(JournalReads(), 0u);
}

}  // namespace
