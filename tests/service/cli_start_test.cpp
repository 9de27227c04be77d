// Starting the tool as a shell does: "-h", and a window start where no
// window can be shown.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/scratch_files.h"

namespace {

using namespace std::chrono_literals;

TEST(CliStart, DashHIsHelp) {
  ScratchDir dir("kr-start");
  const ChildResult r = RunChild(KR5100SK_EXE, {"-h"}, dir.path("."));
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("--identify"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("3 pri --compare"), std::string::npos) << r.out;
}

TEST(CliStart, AWindowStartWithoutADisplaySaysSoAndPointsToHelp) {
  ScratchDir dir("kr-start");
  struct Case {
    const char* name;
    std::vector<std::string> env;
    std::vector<std::string> args;
  };
  // No display named at all; and one named where no server answers.
  const Case cases[] = {
      {"none", {}, {}},
      {"none, /setup", {}, {"/setup"}},
      {"silent display", {"DISPLAY=:4093"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ChildResult r = RunChild(KR5100SK_EXE, c.args, dir.path("."), "/dev/null", 30s, c.env);
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_NE(r.err.find("nie je k dispozícii žiadny displej"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("kr5100sk --help"), std::string::npos) << r.err;
  }
}

}  // namespace
