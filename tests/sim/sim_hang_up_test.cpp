// The line pulled out and plugged back in, seen through the tool's own port.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <string>

#include "link/block_protocol.h"
#include "link/trf_port.h"
#include "module_simulator.h"

using namespace std::chrono_literals;

namespace {

PortTimeouts Short() {
  PortTimeouts t;
  t.ReadInterval = 50;
  t.ReadTotalConstant = 300;
  t.ReadTotalMultiplier = 2;
  t.WriteTotalConstant = 500;
  t.WriteTotalMultiplier = 2;
  return t;
}

TEST(SimHangUp, TheLineGoesAndComesBackUnderItsLink) {
  const std::string link =
      (std::filesystem::temp_directory_path() / ("kr5100-hangup-" + std::to_string(::getpid()))).string();
  SimOptions o;
  o.listenBaud = 0;
  o.linkPath = link;
  ModuleSimulator sim(o);
  sim.start();

  TRFPort port;
  port.SetRtsCtsHandshake(false);
  port.SetTimeouts(Short());
  port.SetPort(link);
  port.Open();
  std::array<uint8_t, 512> block{};
  ASSERT_TRUE(BlockRead(port, 0, block.data(), MemorySelector::E));

  ASSERT_TRUE(sim.hangUpLine());
  EXPECT_FALSE(sim.lineUp());
  EXPECT_TRUE(sim.portPath().empty());
  EXPECT_FALSE(std::filesystem::is_symlink(link));  // the adapter is gone
  EXPECT_FALSE(BlockRead(port, 0, block.data(), MemorySelector::E));
  EXPECT_TRUE(port.LineLost());
  EXPECT_THROW(port.Open(), PortError);  // nothing to open under the name

  ASSERT_TRUE(sim.restoreLine());
  EXPECT_TRUE(sim.lineUp());
  EXPECT_EQ(std::filesystem::read_symlink(link).string(), sim.portPath());
  port.Open();  // the lost line is closed and the name opened again
  EXPECT_TRUE(port.Connected());
  EXPECT_TRUE(BlockRead(port, 0x200, block.data(), MemorySelector::E));
  const std::vector<uint8_t> eeprom = sim.dump('E');
  EXPECT_EQ(std::vector<uint8_t>(block.begin(), block.end()),
            std::vector<uint8_t>(eeprom.begin() + 0x200, eeprom.begin() + 0x400));
  port.Close();
}

}  // namespace
