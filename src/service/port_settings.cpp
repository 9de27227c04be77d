/*
 * Moves the port settings between the INI profile, the PortSettings struct and the serial port.
 * ReadPortSettings fills the struct, with defaults for anything missing or invalid.
 * ApplyPortSettings passes the struct to the port, and WritePortSettings writes it back.
 * RememberFoundPlace loads the file on its own, changes only [Start], and saves only when
 * something differs.
 */
#include "service/port_settings.h"

#include "link/trf_port.h"
#include "service/settings_file.h"

using namespace settings_keys;

bool IsAcceptedSettingsBaud(int baud) {
  return baud == 9600 || baud == 14400 || baud == 19200 || baud == 38400 || baud == 57600;
}

namespace {
uint32_t ReadTimeout(const IniProfile& ini, const char* key, uint32_t def) {
  const int v = ini.ReadInteger(kPort, key, static_cast<int>(def));
  // A negative value falls back to the default.
  return v < 0 ? def : static_cast<uint32_t>(v);
}
}  // namespace

PortSettings ReadPortSettings(const IniProfile& ini) {
  PortSettings s;
  const int baud = ini.ReadInteger(kPort, "Baud", 9600);
  // A speed outside the list leaves baud empty, so the port's speed is not changed. For example,
  // 115200 in [Port] Baud is ignored.
  if (IsAcceptedSettingsBaud(baud)) s.baud = baud;
  // A default-constructed PortTimeouts supplies the default for each time-out.
  const PortTimeouts d;
  s.timeouts.ReadInterval = ReadTimeout(ini, "ReadInterval", d.ReadInterval);
  s.timeouts.ReadTotalConstant = ReadTimeout(ini, "ReadTotalConstant", d.ReadTotalConstant);
  s.timeouts.ReadTotalMultiplier = ReadTimeout(ini, "ReadTotalMultiplier", d.ReadTotalMultiplier);
  s.timeouts.WriteTotalMultiplier =
      ReadTimeout(ini, "WriteTotalMultiplier", d.WriteTotalMultiplier);
  s.timeouts.WriteTotalConstant = ReadTimeout(ini, "WriteTotalConstant", d.WriteTotalConstant);
  s.dsrDtr = ini.ReadBool(kPort, "DSRDTR", false);
  s.rtsCts = ini.ReadBool(kPort, "RTSCTS", true);
  s.autoDetect = ini.ReadBool(kStart, "AutoDetect", true);
  s.startPort = ini.ReadString(kStart, "Port", kDefaultStartPort);
  s.startBaudRate = ini.ReadString(kStart, "BaudRate", "9600");
  s.autoRecode = ini.ReadBool(kEdit, "AutoRecode", false);
  s.wireTrace = ini.ReadBool(kTrace, "WireTrace", false);
  return s;
}

void ApplyPortSettings(TRFPort& port, const PortSettings& s) {
  if (s.baud) port.SetBaudRate(*s.baud);
  port.SetTimeouts(s.timeouts);
  port.SetDtrDsrHandshake(s.dsrDtr);
  port.SetRtsCtsHandshake(s.rtsCts);
}

void WritePortSettings(IniProfile& ini, const PortSettings& s) {
  // Values are capped at INT32_MAX, so a large unsigned value is not written as a negative int,
  // which ReadPortSettings would replace by the default.
  const auto asInt = [](uint32_t v) { return static_cast<int>(std::min<uint32_t>(v, INT32_MAX)); };
  ini.WriteInteger(kPort, "ReadInterval", asInt(s.timeouts.ReadInterval));
  ini.WriteInteger(kPort, "ReadTotalConstant", asInt(s.timeouts.ReadTotalConstant));
  ini.WriteInteger(kPort, "ReadTotalMultiplier", asInt(s.timeouts.ReadTotalMultiplier));
  ini.WriteInteger(kPort, "WriteTotalMultiplier", asInt(s.timeouts.WriteTotalMultiplier));
  ini.WriteInteger(kPort, "WriteTotalConstant", asInt(s.timeouts.WriteTotalConstant));
  ini.WriteBool(kPort, "DSRDTR", s.dsrDtr);
  ini.WriteBool(kPort, "RTSCTS", s.rtsCts);
  ini.WriteBool(kStart, "AutoDetect", s.autoDetect);
  ini.WriteString(kStart, "Port", s.startPort);
  ini.WriteString(kStart, "BaudRate", s.startBaudRate);
  ini.WriteBool(kEdit, "AutoRecode", s.autoRecode);
  ini.WriteBool(kTrace, "WireTrace", s.wireTrace);
}

std::string StartBaudText(int baud) {
  // Only the three speeds that the start list offers get a text.
  return baud == 9600 || baud == 57600 || baud == 115200 ? std::to_string(baud) : std::string();
}

bool RememberFoundPlace(const std::string& settingsPath, const std::string& port, int baud) {
  IniProfile ini;
  // With an empty port or a file that does not load, it returns false and nothing is written.
  if (port.empty() || !ini.Load(settingsPath)) return false;
  const std::string speed = StartBaudText(baud);
  const bool samePort = ini.ReadString(kStart, "Port", kDefaultStartPort) == port;
  // A speed the start list does not offer counts as unchanged. For example, 19200 with the same
  // port returns true without saving.
  const bool sameSpeed = speed.empty() || ini.ReadString(kStart, "BaudRate", "9600") == speed;
  if (samePort && sameSpeed) return true;
  ini.WriteString(kStart, "Port", port);
  // A speed without a start-list text leaves BaudRate as it was.
  if (!speed.empty()) ini.WriteString(kStart, "BaudRate", speed);
  return ini.Save(settingsPath);
}
