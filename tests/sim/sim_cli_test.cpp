/*
 * Checks parseSimCommandLine: each option lands in SimOptions or in the SimCommandLine fields
 * beside them, --ready sets up a fresh module, bad values are refused with an error text, and
 * --write-boot-file gives a path. The file that writeBootLoaderFile writes must equal
 * demoBootLoaderFile, carry its marker and end in a valid CRC.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>

#include "boot_file.h"
#include "link/block_protocol.h"
#include "sim_cli.h"

TEST(SimCommandLine, ReadsEveryOption) {
  SimCommandLine cl;
  std::string error;
  // --fresh leaves the module not activated, --free-cell 255 becomes the fill byte 0xFF, and the
  // three --load options keep their command-line order in loads.
  ASSERT_TRUE(parseSimCommandLine({"--link", "/tmp/kr", "--baud", "57600", "--fresh", "--free-cell", "255", "--pace",
                                   "--boot", "--trace", "--load-e", "e.bin", "--load-p", "p.bin", "--load-m", "m.bin",
                                   "--dump-dir", "/tmp/d", "--journal-size", "65536", "--boot-banner", "BOOT KB5100v2",
                                   "--copy-answer", "zero-first", "--drop-prom-writes", "2",
                                   "--nak-flash"},
                                  cl, error))
      << error;
  EXPECT_EQ(cl.options.linkPath, "/tmp/kr");
  EXPECT_EQ(cl.options.listenBaud, 57600);
  EXPECT_FALSE(cl.options.activated);
  EXPECT_EQ(cl.options.freeCell, 0xFF);
  EXPECT_TRUE(cl.options.paceOutput);
  EXPECT_TRUE(cl.options.bootLoader);
  EXPECT_TRUE(cl.options.trace);
  EXPECT_EQ(cl.loads, (std::vector<std::pair<char, std::string>>{{'E', "e.bin"}, {'P', "p.bin"}, {'M', "m.bin"}}));
  EXPECT_EQ(cl.dumpDir, "/tmp/d");
  EXPECT_EQ(cl.options.journalSize, 65536u);
  EXPECT_EQ(cl.options.bootBanner, "BOOT KB5100v2");
  EXPECT_EQ(cl.copyAnswer, CopyAnswer::ZeroFirst);
  EXPECT_EQ(cl.dropPromWrites, 2);
  EXPECT_TRUE(cl.nakFlash);
}

TEST(SimCommandLine, ReadyIsAFreshModuleWithHeaderAndLogotype) {
  SimCommandLine cl;
  std::string error;
  ASSERT_TRUE(parseSimCommandLine({"--ready"}, cl, error)) << error;
  EXPECT_FALSE(cl.options.activated);
  EXPECT_TRUE(cl.options.readyToActivate);
}

TEST(SimCommandLine, RefusesBadArguments) {
  // Each case fails on one point: a missing value, a non-number, a negative number, a value the
  // option refuses, an unknown memory selector, an unknown option or an unknown copy-answer mode.
  const std::vector<std::vector<std::string>> cases = {
      {"--baud"}, {"--baud", "fast"}, {"--baud", "-1"}, {"--free-cell", "7"}, {"--journal-size", "100"},
      {"--load-x", "f"}, {"--what"}, {"--copy-answer", "ack"}, {"--drop-prom-writes", "-1"}};
  for (const auto& args : cases) {
    SimCommandLine cl;
    std::string error;
    EXPECT_FALSE(parseSimCommandLine(args, cl, error)) << args[0];
    EXPECT_FALSE(error.empty());
  }
}

TEST(SimCommandLine, WritesABootLoaderFileForTheDemo) {
  // The process id in the name keeps test runs at the same time from sharing one file.
  const std::string path = "/tmp/kr-boot-" + std::to_string(::getpid()) + ".bin";
  SimCommandLine cl;
  std::string error;
  ASSERT_TRUE(parseSimCommandLine({"--write-boot-file", path}, cl, error)) << error;
  EXPECT_EQ(cl.writeBootFile, path);
  ASSERT_TRUE(writeBootLoaderFile(path, error)) << error;
  std::ifstream in(path, std::ios::binary);
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
  // The file is removed before the checks, so a failing assertion leaves nothing behind in /tmp.
  std::remove(path.c_str());
  EXPECT_EQ(bytes, demoBootLoaderFile());
  ASSERT_EQ(bytes.size(), 2050u);
  // The image, "BOOT_F" at 180, its CRC high byte first.
  EXPECT_EQ(std::string(bytes.begin() + 180, bytes.begin() + 186), "BOOT_F");
  // BlockCrcOf covers all but the two trailing bytes, so the 2048 image bytes are checked against
  // the 2048th and 2049th.
  const uint16_t crc = BlockCrcOf(bytes.data(), bytes.size() - 2);
  EXPECT_EQ(bytes[2048], crc >> 8);
  EXPECT_EQ(bytes[2049], crc & 0xFF);
  // Writing into a folder that doesn't exist must fail with false rather than throw.
  EXPECT_FALSE(writeBootLoaderFile("/nonexistent-folder/boot.bin", error));
}
