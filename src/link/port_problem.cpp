/*
 * Turns a failed open's errno into a problem kind, finds the group that owns the device, and
 * builds the Slovak status texts the user sees. An access problem names the owning group, unless
 * the group is root or unknown, so the text points at the group to join.
 */
#include "link/port_problem.h"

#include <grp.h>
#include <sys/stat.h>

#include <cerrno>
#include <vector>

PortProblem ClassifyOpenError(int code) {
  if (code == EACCES || code == EPERM) return PortProblem::AccessDenied;
  if (code == EBUSY) return PortProblem::Busy;
  if (code == ENOENT) return PortProblem::Missing;
  return PortProblem::None;
}

std::string DeviceGroup(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return {};
  group entry{};
  group* found = nullptr;
  std::vector<char> buffer(4096);
  // The buffer is a fixed 4096 bytes. A lookup that fails, for example because the entry needs
  // more room, or that finds no group yields an empty name.
  if (getgrgid_r(st.st_gid, &entry, buffer.data(), buffer.size(), &found) != 0 || !found) return {};
  return found->gr_name ? std::string(found->gr_name) : std::string();
}

std::string PortProblemText(const std::string& port, PortProblem problem, const std::string& group) {
  switch (problem) {
    case PortProblem::AccessDenied:
      // The group is what the user has to join; root's own group says nothing useful.
      return "Port " + port + ": prístup odmietnutý" +
             (group.empty() || group == "root" ? std::string() : " (skupina " + group + ")");
    case PortProblem::Busy:
      return "Port " + port + ": používa ho iný program";
    case PortProblem::Missing:
      return "Port " + port + " neexistuje";
    case PortProblem::None:
      break;
  }
  return {};
}

std::string LineLostText(const std::string& port) { return "Port " + port + ": spojenie prerušené"; }
