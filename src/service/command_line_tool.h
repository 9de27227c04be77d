#pragma once
// The command-line mode: identify, backup, restore and compare without the
// window, over the same settings, search, workers and decoders. Needs no
// display and no user-interface toolkit.
#include <string>
#include <vector>

class PortEnumerator;

// args: the arguments after the program name. Returns the exit status.
// enumerator: the port list of a search (nullptr: the system's).
int RunCommandLine(const std::vector<std::string>& args, PortEnumerator* enumerator = nullptr);
