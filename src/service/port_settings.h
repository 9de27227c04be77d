#pragma once
// The [Port], [Start] and [Edit] settings: read from the file, applied to the
// serial port, written back from the "Expert" page.
#include <optional>
#include <string>

#include "service/ini_profile.h"
#include "link/port_timeouts.h"

class TRFPort;

struct PortSettings {
  std::optional<int> baud;  // only the accepted speeds; nullopt leaves the port's speed alone
  PortTimeouts timeouts;
  bool dsrDtr = false;
  bool rtsCts = true;
  bool autoDetect = true;
  std::string startPort;
  std::string startBaudRate = "9600";
  bool autoRecode = false;
  bool wireTrace = false;  // [Trace] WireTrace: record the line to the trace file
};

// Speeds [Port] Baud may set (115200 is offered only by the search and the menu).
bool IsAcceptedSettingsBaud(int baud);

// Missing or unparsable values take their defaults; a negative time-out too
// (it has no meaning, and as an unsigned count it would mean weeks).
PortSettings ReadPortSettings(const IniProfile& ini);

// The speed (when accepted), the five time-outs and both handshakes.
void ApplyPortSettings(TRFPort& port, const PortSettings& settings);

// What "Nastav" writes: everything but [Port] Baud (and [Edit] p_free, which
// is not part of PortSettings).
void WritePortSettings(IniProfile& ini, const PortSettings& settings);

// The text StartBaudCB offers for a speed ("9600", "57600", "115200"); "" for others.
std::string StartBaudText(int baud);

// Keeps where the module was found as [Start] Port and BaudRate (the speed
// only when the start list offers it), so that the next scan tries there
// first. Only a settings file that exists and reads is rewritten, and only
// when something changed; true when the file holds the place afterwards.
bool RememberFoundPlace(const std::string& settingsPath, const std::string& port, int baud);
