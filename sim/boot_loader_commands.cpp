// The boot loader: its banner, flash programming through ESC S 'F', and ESC E to finish.
#include "command_handlers.h"
#include "module_core.h"
#include "module_layout.h"

namespace {
// True when the bytes from address onward equal marker up to its NUL. The first byte that differs
// ends the scan.
bool markerAt(const SimMemory& m, size_t address, const char* marker) {
  for (size_t i = 0; marker[i]; ++i) {
    if (m.at(address + i) != static_cast<uint8_t>(marker[i])) return false;
  }
  return true;
}
}  // namespace

const CommandTable& bootLoaderCommands() {
  static const CommandTable table{
      {"I", "ESC I", ArgKind::None, 0, 0, "", onBootBanner},
      {"S", "ESC S", ArgKind::None, 0, 0, "", onWriteRequest},
      {"E", "ESC E", ArgKind::None, 0, 0, "", onBootEnd},
  };
  return table;
}

void onBootBanner(ModuleCore& core, const CommandCall&, Exchange& ex) { ex.reply(core.bootBanner); }

void onBootEnd(ModuleCore& core, const CommandCall&, Exchange& ex) {
  // A nonzero flashWrittenEnd is taken to mean that flash was written since the last ESC E. It is
  // cleared on every ESC E.
  bool written = core.flashWrittenEnd > 0;
  core.flashWrittenEnd = 0;
  // A boot-loader image counts only if flash was just written. bootLoader stays true, so this
  // table keeps answering.
  if (written && markerAt(core.flash, flash::kBootMarker, "BOOT_F")) {
    // A new boot loader: it starts again and waits for the firmware.
    ++core.bootLoaderUpdates;
    ex.log.push_back("ESC E (boot loader replaced)");
    return;
  }
  // The demo image's "12_03" at 186..190 gives "1203", because byte 188 is skipped. At kMarkerB
  // only bytes 187 and 188 are read, padded with "00".
  if (markerAt(core.flash, flash::kMarkerA, "KB5100")) {
    const size_t at[] = {186, 187, 189, 190};
    core.firmwareVersion.clear();
    for (size_t a : at) core.firmwareVersion.push_back(static_cast<char>(core.flash.at(a)));
  } else if (markerAt(core.flash, flash::kMarkerB, "KB5100")) {
    core.firmwareVersion = std::string{static_cast<char>(core.flash.at(187)), static_cast<char>(core.flash.at(188)),
                                       '0', '0'};
  }
  core.bootLoader = false;
  ex.log.push_back(written ? "ESC E (firmware started)" : "ESC E");
}
