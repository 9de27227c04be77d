#pragma once
#include <string>
#include <utility>
#include <vector>

#include "sim_faults.h"
#include "sim_options.h"

class ModuleSimulator;

struct SimCommandLine {
  SimOptions options;
  std::vector<std::pair<char, std::string>> loads;  // memory, file
  std::string dumpDir;
  std::string writeBootFile;  // write a valid boot-loader file there and stop
  CopyAnswer copyAnswer = CopyAnswer::Normal;
  int dropPromWrites = 0;  // fiscal-memory blocks acknowledged but not kept (a failed verification)
  bool help = false;
  bool nakFlash = false;  // every flash block refused (a failing boot loader)
};

// False (and why) for an unknown option or a bad value.
bool parseSimCommandLine(const std::vector<std::string>& args, SimCommandLine& out, std::string& error);
std::string simUsage();

bool readBinaryFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& error);
// Writes eeprom.bin, prom.bin, journal.bin and flash.bin into dir.
bool dumpMemories(const ModuleSimulator& sim, const std::string& dir, std::string& error);
