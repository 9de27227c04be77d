#pragma once
// The GNU-style options of the command-line mode. Any argument that starts
// with "--" (and "-h") selects that mode; the window's "/setup" and
// "/expert6100" do not.
#include <optional>
#include <string>
#include <vector>

#include "model/prom_layout.h"

enum class CliAction { None, Help, Version, Identify, Backup, Restore, Compare, ListBackups, JournalList, JournalExport };

struct CliOptions {
  CliAction action = CliAction::None;
  std::string file;          // --backup, --restore, --compare, --journal-export
  std::string port;          // --port: only this port is tried
  int baud = 0;              // --baud: 9600, 57600 or 115200; 0 = from the settings
  bool json = false;         // --identify, --compare
  std::string passwordFile;  // --restore; "-" (the default) = standard input
  std::string settings;      // --settings: another settings file
  bool noBackup = false;     // --restore without the automatic backup before it
  bool forceOrigin = false;  // --restore of a file whose sidecar names another module or firmware
  // --only: these fields alone, named as --compare prints them; with
  // --restore only their bytes are written, with --compare only they are compared.
  std::vector<std::string> only;
  std::optional<prom::CalendarDate> from, to;  // --journal-export: the documents' date range
};

// Exit statuses.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;  // module not found, an exchange or the file failed
inline constexpr int kExitUsage = 2;   // a wrong command line, or input refused before anything is sent
inline constexpr int kExitDiffers = 3;  // --compare: the module differs from the file

// "2025-03-05" or "5.3.2025"; nullopt when it is no valid date.
std::optional<prom::CalendarDate> ParseCliDate(const std::string& text);

bool IsCommandLineMode(const std::vector<std::string>& args);

// nullopt and *error set for a wrong command line. Options take their value
// as the next argument or after "=" ("--port=/dev/ttyUSB0"); a next argument
// that starts with "--" is an option, never a value. "--compare FILE --only
// FIELDS --restore" is "--restore FILE --only FIELDS": --restore then takes the
// compared file.
std::optional<CliOptions> ParseCliOptions(const std::vector<std::string>& args, std::string* error);

std::string CliUsage();
std::string CliVersion();
