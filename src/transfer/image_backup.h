#pragma once
// The rules of the configuration image backup and restore that are not the
// image file's own (model/image_file.h). Plain C++.
#include <string_view>

#include "model/eeprom_map.h"

// Module -> file reads blocks 0 ... 62; file -> module writes the same blocks.
constexpr eeprom::Range kBackupRead = eeprom::kBackupReadRange;
constexpr eeprom::Range kRestoreWrite = eeprom::kBackupWriteRange;

// Checked in the PC, exactly (case-sensitive), before anything is sent.
inline constexpr std::string_view kImagePassword = "JN8264XD";
bool IsImagePassword(std::string_view typed);
