#pragma once
// Why a port could not be opened, in the words the status bar uses.
#include <string>

enum class PortProblem { None, AccessDenied, Busy, Missing };

// From the errno of a failed open: EACCES / EPERM, EBUSY, ENOENT; anything
// else is None (a line that cannot be set up looks like an empty port).
PortProblem ClassifyOpenError(int code);

// The group owning the device a path leads to (symlinks followed); "" when unknown.
std::string DeviceGroup(const std::string& path);

// "Port /dev/ttyUSB0: prístup odmietnutý (skupina dialout)",
// "Port /dev/ttyUSB0: používa ho iný program", "Port /dev/ttyNOPE neexistuje";
// "" for None.
std::string PortProblemText(const std::string& port, PortProblem problem, const std::string& group);

// "Port /dev/ttyUSB0: spojenie prerušené": the line hung up under the tool.
std::string LineLostText(const std::string& port);
