// The settings file, fed with any bytes: read as the tool reads it at start (port settings,
// FreeCellValue, the three lists), written back as "Nastav" writes it and read once more.
// Nothing may crash, and what was read must read the same after the file is saved.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "app/settings_lists.h"
#include "service/ini_profile.h"
#include "service/port_settings.h"
#include "service/settings_file.h"

namespace {

bool SameSettings(const PortSettings& a, const PortSettings& b) {
  return a.baud == b.baud && a.timeouts.ReadInterval == b.timeouts.ReadInterval &&
         a.timeouts.ReadTotalConstant == b.timeouts.ReadTotalConstant &&
         a.timeouts.ReadTotalMultiplier == b.timeouts.ReadTotalMultiplier &&
         a.timeouts.WriteTotalMultiplier == b.timeouts.WriteTotalMultiplier &&
         a.timeouts.WriteTotalConstant == b.timeouts.WriteTotalConstant && a.dsrDtr == b.dsrDtr &&
         a.rtsCts == b.rtsCts && a.autoDetect == b.autoDetect && a.startPort == b.startPort &&
         a.startBaudRate == b.startBaudRate && a.autoRecode == b.autoRecode && a.wireTrace == b.wireTrace;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > IniProfile::kMaxFileBytes) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  IniProfile ini = IniProfile::FromText(text);
  const PortSettings read = ReadPortSettings(ini);
  (void)ReadFreeCellValue(ini);
  (void)LoadPrintSequences(ini);
  (void)LoadDisplayConfigs(ini);
  (void)LoadLogotypes(ini);

  // Saved as it stands, the file reads the same.
  const IniProfile reread = IniProfile::FromText(ini.ToText());
  if (!SameSettings(ReadPortSettings(reread), read)) std::abort();

  // "Nastav" writes what the page shows; reading it back gives the same values.
  WritePortSettings(ini, read);
  const IniProfile saved = IniProfile::FromText(ini.ToText());
  PortSettings expected = read;
  if (!SameSettings(ReadPortSettings(saved), expected)) std::abort();
  return 0;
}
