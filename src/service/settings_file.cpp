/*
 * Decides where the settings file and the wire trace log live, and builds the settings a first run
 * writes. Each path is chosen by a pure resolver that takes the executable path and the
 * environment values as arguments. Thin wrappers (DefaultSettingsPath, ChooseWireTrace) feed those
 * resolvers the process's own environment and /proc/self/exe. CreateSettingsFileIfMissing writes
 * DefaultSettings only when nothing exists at the path, so a file that is already there is left as
 * it is.
 */
#include "service/settings_file.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "service/install_paths.h"

namespace fs = std::filesystem;
using namespace settings_keys;

uint8_t ReadFreeCellValue(const IniProfile& ini) {
  // Only the low byte survives the mask: p_free = 300 (0x12C) gives 44 (0x2C), and -1 gives 255; 0
  // is the default handed to ReadInteger.
  return static_cast<uint8_t>(ini.ReadInteger(kEdit, "p_free", 0) & 0xFF);
}

IniProfile DefaultSettings() {
  IniProfile p;
  p.WriteInteger(kPort, "Baud", 9600);
  p.WriteInteger(kPort, "ReadInterval", 200);
  p.WriteInteger(kPort, "ReadTotalConstant", 3000);
  p.WriteInteger(kPort, "ReadTotalMultiplier", 200);
  p.WriteInteger(kPort, "WriteTotalMultiplier", 500);
  p.WriteInteger(kPort, "WriteTotalConstant", 5000);
  p.WriteBool(kPort, "DSRDTR", false);
  p.WriteBool(kPort, "RTSCTS", true);
  p.WriteBool(kStart, "AutoDetect", true);
  p.WriteString(kStart, "Port", kDefaultStartPort);
  p.WriteString(kStart, "BaudRate", "9600");
  p.WriteBool(kEdit, "AutoRecode", false);
  p.WriteInteger(kEdit, "p_free", 0);
  // Every numbered key is written, even though empty, so that a fresh file holds 20 print
  // sequences, 15 display configurations and 10 logos.
  for (int n = 1; n <= 20; ++n) {
    p.WriteString(kPrintSeq, "print_seq_name" + std::to_string(n), "");
    p.WriteString(kPrintSeq, "print_seq_str" + std::to_string(n), "");
  }
  for (int n = 1; n <= 15; ++n) {
    const std::string i = std::to_string(n);
    p.WriteString(kDisplayConfig, "display_name" + i, "");
    p.WriteString(kDisplayConfig, "inicializacia" + i, "");
    p.WriteString(kDisplayConfig, "identifikacia" + i, "");
    p.WriteString(kDisplayConfig, "prvy_skok" + i, "");
    p.WriteString(kDisplayConfig, "druhy_skok" + i, "");
  }
  for (int n = 1; n <= 10; ++n) {
    p.WriteString(kLogotyp, "logotyp_name" + std::to_string(n), "");
    p.WriteString(kLogotyp, "logotyp_path" + std::to_string(n), "");
  }
  return p;
}

bool CreateSettingsFileIfMissing(const std::string& path) {
  std::error_code ec;
  // An error while checking leaves exists false, so Save is attempted and its result is returned.
  if (fs::exists(path, ec)) return true;
  return DefaultSettings().Save(path);
}

std::string SettingsPathBeside(const std::string& executable) {
  fs::path p(executable);
  // "/opt/t/tool" becomes "/opt/t/tool.INI", and "tool.bin" becomes "tool.INI".
  p.replace_extension(".INI");
  return p.string();
}

std::string ResolveSettingsPath(const std::string& executable, const std::string& xdgConfigHome,
                                const std::string& home) {
  // An empty executable path (ExecutablePath failed) skips the file beside it and goes straight to
  // the config folder.
  if (!executable.empty()) {
    const std::string beside = SettingsPathBeside(executable);
    std::error_code ec;
    const bool exists = fs::exists(beside, ec);
    const fs::path folder = fs::path(beside).parent_path();
    // A file already there is kept (a portable set-up); an installed tool
    // never starts one in its program folder, even where it could write there.
    if (exists ? access(beside.c_str(), W_OK) == 0
               : !RunsInstalled(executable) && access(folder.empty() ? "." : folder.c_str(), W_OK) == 0)
      return beside;
  }
  // A relative XDG_CONFIG_HOME is ignored, and an empty home falls back to /tmp. For example, xdg
  // "" and home "/h" give "/h/.config/kr5100sk/kr5100sk.INI".
  fs::path base;
  if (!xdgConfigHome.empty() && fs::path(xdgConfigHome).is_absolute())
    base = xdgConfigHome;
  else
    base = fs::path(home.empty() ? "/tmp" : home) / ".config";
  return (base / "kr5100sk" / "kr5100sk.INI").string();
}

std::string ExecutablePath() {
  std::error_code ec;
  // On any error the result is empty, which makes ResolveSettingsPath skip the file beside the
  // executable.
  auto p = fs::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : p.string();
}

std::string DefaultSettingsPath() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  const char* home = std::getenv("HOME");
  return ResolveSettingsPath(ExecutablePath(), xdg ? xdg : "", home ? home : "");
}

std::string ResolveWireTracePath(const std::string& traceVariable, const std::string& xdgStateHome,
                                 const std::string& home) {
  // The variable's value is used as given, even when it is relative; the XDG and home fallbacks
  // apply only when it is empty.
  if (!traceVariable.empty()) return traceVariable;
  fs::path base;
  if (!xdgStateHome.empty() && fs::path(xdgStateHome).is_absolute())
    base = xdgStateHome;
  else
    base = fs::path(home.empty() ? "/tmp" : home) / ".local" / "state";
  return (base / "kr5100sk" / "kr5100sk-trace.log").string();
}

WireTraceChoice ChooseWireTrace(bool settingOn) {
  const char* variable = std::getenv("KR5100SK_TRACE");
  const char* state = std::getenv("XDG_STATE_HOME");
  const char* home = std::getenv("HOME");
  WireTraceChoice choice;
  choice.path = ResolveWireTracePath(variable ? variable : "", state ? state : "", home ? home : "");
  // An empty KR5100SK_TRACE counts as unset, both for the path and for switching the trace on.
  choice.on = settingOn || (variable && *variable);
  return choice;
}
