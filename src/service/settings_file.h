#pragma once
// SettingsFile: where it lives, and the keys a first run writes into it.
#include <cstdint>
#include <string>

#include "service/ini_profile.h"

namespace settings_keys {
inline constexpr const char* kPort = "Port";
inline constexpr const char* kStart = "Start";
inline constexpr const char* kEdit = "Edit";
inline constexpr const char* kPrintSeq = "Print_seq";
inline constexpr const char* kDisplayConfig = "Display_config";
inline constexpr const char* kLogotyp = "Logotyp";
// Not written by a first run: older files load as they are, the trace off.
inline constexpr const char* kTrace = "Trace";
}  // namespace settings_keys

// The port a first run offers when auto-detection is off.
inline constexpr const char* kDefaultStartPort = "/dev/ttyS0";

// The low byte of [Edit] p_free (FreeCellValue); 0 when it does not parse.
uint8_t ReadFreeCellValue(const IniProfile& ini);

// Every key with its default, sections and keys in the order a first run writes them.
IniProfile DefaultSettings();

// Creates the file with DefaultSettings() when it does not exist yet.
// True when the file exists afterwards.
bool CreateSettingsFileIfMissing(const std::string& path);

// "<executable>.INI": the executable's path with its extension replaced.
std::string SettingsPathBeside(const std::string& executable);

// The file beside the executable when it is there and writable, or when the
// executable's folder can be written and the tool does not run installed
// (RunsInstalled); otherwise <configHome>/kr5100sk/kr5100sk.INI,
// configHome being $XDG_CONFIG_HOME or, when that is unset, $HOME/.config.
std::string ResolveSettingsPath(const std::string& executable, const std::string& xdgConfigHome,
                                const std::string& home);

// This process's executable (/proc/self/exe); empty when unknown.
std::string ExecutablePath();

// ResolveSettingsPath for this process and its environment.
std::string DefaultSettingsPath();

// Where the wire trace goes: traceVariable (KR5100SK_TRACE) when set, otherwise
// <stateHome>/kr5100sk/kr5100sk-trace.log, stateHome being $XDG_STATE_HOME
// or, when that is unset, $HOME/.local/state.
std::string ResolveWireTracePath(const std::string& traceVariable, const std::string& xdgStateHome,
                                 const std::string& home);

// The wire trace as the settings and the environment ask for it: on when the
// settings switch it on or KR5100SK_TRACE names a file; the window and the
// command line decide alike.
struct WireTraceChoice {
  bool on = false;
  std::string path;
};
WireTraceChoice ChooseWireTrace(bool settingOn);
