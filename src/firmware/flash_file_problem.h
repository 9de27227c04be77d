#pragma once
// What is wrong with a firmware or boot-loader file, in words: the line the
// FLASH page's error box adds under its own text, so that the technician
// knows what to fix.
#include <cstdint>
#include <string>
#include <vector>

#include "firmware/firmware_file.h"

enum class FlashFileKind { Firmware, BootLoader };

// The line for a file that was read but refused; "" for FileFault::None.
std::string FileFaultText(FileFault fault, uint64_t fileSize, FlashFileKind kind);

// The firmware file named in the field cannot be read: "" when the field is
// empty, the path otherwise; exists tells a missing file from an unreadable one.
std::string FirmwareFileMissingText(const std::string& path, bool exists);

// "bootkb6100.bin" is nowhere: the folders looked in, one a line.
std::string BootLoaderMissingText(const std::vector<std::string>& folders);
