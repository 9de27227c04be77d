#pragma once
// The two start switches. They are compared exactly ("/SETUP" or "-setup"
// are ignored) and the caption suffixes follow the order of the arguments.
#include <string>
#include <vector>

#include "service/program_name.h"

struct CommandLineModes {
  bool setup = false;   // SetupMode
  bool expert = false;  // ExpertMode
  std::string captionSuffix;
};

// args: the arguments after the program name.
CommandLineModes ParseCommandLine(const std::vector<std::string>& args);
