// Replays the inputs the fuzz targets found (fuzz/corpus/<target>/) through the same entry
// points, built without libFuzzer: every input that once reached new code must still run
// through without a crash or a hang in the normal test run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" {
// C linkage lets these declarations match the replay entry points by their unmangled names; each
// should return 0 for every input.
int Replay_fuzz_text_packing(const uint8_t* data, size_t size);
int Replay_fuzz_reply_decoders(const uint8_t* data, size_t size);
int Replay_fuzz_image_loaders(const uint8_t* data, size_t size);
int Replay_fuzz_block_protocol(const uint8_t* data, size_t size);
int Replay_fuzz_settings_file(const uint8_t* data, size_t size);
int Replay_fuzz_journal(const uint8_t* data, size_t size);
}

namespace {

namespace fs = std::filesystem;

// name is both the corpus subdirectory and the suffix of the generated test name.
struct Target {
  const char* name;
  int (*entry)(const uint8_t*, size_t);
};

class FuzzCorpus : public ::testing::TestWithParam<Target> {};

TEST_P(FuzzCorpus, EveryKeptInputRunsThrough) {
  // The corpus root comes from the KR_FUZZ_CORPUS_DIR macro.
  const fs::path dir = fs::path(KR_FUZZ_CORPUS_DIR) / GetParam().name;
  ASSERT_TRUE(fs::is_directory(dir)) << dir;
  std::vector<fs::path> files;
  // Subdirectories and other entries that are not regular files are skipped.
  for (const auto& entry : fs::directory_iterator(dir))
    if (entry.is_regular_file()) files.push_back(entry.path());
  // directory_iterator gives no fixed order; sorting makes the replay order and failure reports
  // repeatable.
  std::sort(files.begin(), files.end());
  // An empty or vanished corpus fails the test instead of passing with nothing run.
  ASSERT_FALSE(files.empty()) << dir << " holds no inputs";
  for (const fs::path& file : files) {
    // Every failure below names the input file that caused it.
    SCOPED_TRACE(file.filename().string());
    std::ifstream in(file, std::ios::binary);
    // The whole file is read as raw bytes; an empty file is passed with size 0.
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // EXPECT, not ASSERT, so one failing input does not stop the rest from running.
    EXPECT_EQ(GetParam().entry(bytes.data(), bytes.size()), 0);
  }
}

// The name generator appends each target's name, so every corpus shows as its own test.
INSTANTIATE_TEST_SUITE_P(Targets, FuzzCorpus,
                         ::testing::Values(Target{"fuzz_text_packing", Replay_fuzz_text_packing},
                                           Target{"fuzz_reply_decoders", Replay_fuzz_reply_decoders},
                                           Target{"fuzz_image_loaders", Replay_fuzz_image_loaders},
                                           Target{"fuzz_block_protocol", Replay_fuzz_block_protocol},
                                           Target{"fuzz_settings_file", Replay_fuzz_settings_file},
                                           Target{"fuzz_journal", Replay_fuzz_journal}),
                         [](const ::testing::TestParamInfo<Target>& info) { return std::string(info.param.name); });

}  // namespace
