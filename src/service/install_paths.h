#pragma once
// Where an installed tool finds what it ships with.
#include <string>
#include <vector>

// The data folder of an installation, seen from the folder of the executable.
inline constexpr const char* kDataFolderFromBin = "../share/kr5100sk";

// True when the executable sits in an installed layout (bin/ with share/kr5100sk
// beside it): its folder is then no place for the user's settings.
bool RunsInstalled(const std::string& executable);

// Folders that may hold files the tool ships with or the user adds for it
// (the boot loader "bootkb6100.bin"): the data folder beside the executable's
// bin/ (a relocated installation), then the one of the prefix it was built
// for. Existing folders only, each once.
std::vector<std::string> ToolDataFolders(const std::string& executable);
