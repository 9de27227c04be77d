#pragma once
// Where the list of serial ports comes from.
#include <string>
#include <vector>

// Device paths (devDir + "/" + name) of the entries of a /sys/class/tty tree
// that have a "device" link; ttyS* only when the driver reports a real UART.
// Unsorted. Throws PortError when the tree cannot be read.
std::vector<std::string> ListTtyPorts(const std::string& sysClassTty = "/sys/class/tty",
                                      const std::string& devDir = "/dev");

// The paths of a colon-separated list that exist (the KR5100SK_EXTRA_PORTS
// variable: the module simulator's pseudo-terminal, for example).
std::vector<std::string> ExistingExtraPorts(const std::string& colonList);

// Sorted as text, without duplicates (so ttyS10 comes before ttyS2).
void SortPortNames(std::vector<std::string>& names);
