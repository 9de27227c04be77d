// The command line's search, as a shell runs it, over four simulated lines:
// three silent, the module on the last one at 115200, default time-outs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "module_simulator.h"
#include "service/ini_profile.h"
#include "support/child_process.h"
#include "support/scratch_files.h"
#include "support/sim_line.h"

namespace {

TEST(CliScan, FindsTheModuleBehindSilentPortsAndStartsThereNextTime) {
  const std::vector<std::unique_ptr<ModuleSimulator>> sims = SilentLinesThenModule(4, 115200);
  std::string extra;
  for (const std::string& path : PortPaths(sims)) extra += (extra.empty() ? "" : ":") + path;
  ModuleSimulator& module = *sims.back();
  ScratchDir dir{"kr-cli-scan"};
  const std::string settings = dir.path("kr5100sk.INI");
  // The default port time-outs; no start port yet.
  std::ofstream(settings) << "[Port]\nRTSCTS=0\n[Start]\nAutoDetect=1\nPort=\nBaudRate=9600\n";
  ::setenv("KR5100SK_EXTRA_PORTS", extra.c_str(), 1);
  const auto run = [&] { return RunChild(KR5100SK_EXE, {"--identify", "--settings", settings}, dir.path(".")); };

  const ChildResult first = run();
  ASSERT_EQ(first.status, 0) << first.err;
  EXPECT_NE(first.out.find("identity: KB5100"), std::string::npos) << first.out;
  IniProfile ini;
  ASSERT_TRUE(ini.Load(settings));
  EXPECT_EQ(ini.ReadString("Start", "Port", ""), module.portPath());
  EXPECT_EQ(ini.ReadString("Start", "BaudRate", ""), "115200");

  // The next start probes the module's line once and no other line at all.
  for (auto& s : sims) s->clearLogs();
  const ChildResult second = run();
  ::unsetenv("KR5100SK_EXTRA_PORTS");
  ASSERT_EQ(second.status, 0) << second.err;
  for (size_t i = 0; i + 1 < sims.size(); ++i) EXPECT_TRUE(sims[i]->wireLog().empty()) << "line " << i;
  // Up to the card query, the module heard ESC 'i' once.
  std::string heard;
  for (const WireEvent& e : module.wireLog())
    if (e.direction == WireDirection::ToModule) heard.append(e.bytes.begin(), e.bytes.end());
  const size_t card = heard.find("\x1b@");
  ASSERT_NE(card, std::string::npos);
  size_t identities = 0;
  for (size_t at = heard.find("\x1bi"); at != std::string::npos && at < card; at = heard.find("\x1bi", at + 2))
    ++identities;
  EXPECT_EQ(identities, 1u);
}

}  // namespace
