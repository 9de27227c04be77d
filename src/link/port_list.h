#pragma once
// Where the list of serial ports comes from.
#include <string>
#include <vector>

#include "link/port_choice.h"

// Device paths (devDir + "/" + name) of the entries of a /sys/class/tty tree
// that have a "device" link; ttyS* only when the driver reports a real UART.
// Unsorted. Throws PortError when the tree cannot be read.
std::vector<std::string> ListTtyPorts(const std::string& sysClassTty = "/sys/class/tty",
                                      const std::string& devDir = "/dev");

// The links of a /dev/serial/by-id folder whose device exists, sorted, each
// with the device it resolves to. A missing folder (no USB adapter) lists nothing.
std::vector<PortChoice> ListByIdLinks(const std::string& byIdDir = "/dev/serial/by-id");

// The paths of a colon-separated list that exist (the KR5100SK_EXTRA_PORTS
// variable: the module simulator's pseudo-terminal, for example).
std::vector<std::string> ExistingExtraPorts(const std::string& colonList);

// Sorted as text, without duplicates (so ttyS10 comes before ttyS2).
void SortPortNames(std::vector<std::string>& names);

// The device a path resolves to (symlinks followed), or "" when it does not exist.
std::string ResolvedDevice(const std::string& path);

// A list for the user: the devices, then the links with their targets, then
// the configured port when it exists but is not listed yet (a symlink made by
// hand, a socat pseudo-terminal), so that it can stay selected.
std::vector<PortChoice> WithConfiguredPort(std::vector<PortChoice> choices,
                                           const std::string& configured);

// Keeps the first name of each device, in order: a device reached through a
// link and through its own name is probed once. Paths that do not exist keep
// their place (they fail on their own when opened).
std::vector<std::string> DistinctDevices(const std::vector<std::string>& paths);
