#pragma once
// One entry of a port list: the name a port is opened by and, for a link
// (/dev/serial/by-id/..., a symlink to a pseudo-terminal), the device it points to.
#include <string>

struct PortChoice {
  std::string path;
  std::string target;  // empty when path names the device itself

  bool operator==(const PortChoice&) const = default;
};

// What a list shows: the path, and for a link " → " and its device.
std::string PortChoiceLabel(const PortChoice& choice);
