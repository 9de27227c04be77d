#pragma once
// The file names of automatic backups: "<fiscal serial>-<YYYYMMDD>-<HHMMSS>-<operation>.bin"
// (KR00123-20261213-091502-restore.bin), with "-2", "-3" ... after the operation
// when a name is taken already. Plain C++, no file access.
#include <optional>
#include <string>
#include <string_view>

#include "model/clock.h"

// What the backup was taken before.
inline constexpr std::string_view kBackupBeforeRestore = "restore";  // an image file written
inline constexpr std::string_view kBackupBeforeReset = "reset";      // the master reset
inline constexpr std::string_view kBackupBeforeSelective = "selective";  // chosen fields of a file written

// The name for a backup; counter 1 is the plain name, 2 and up add "-<counter>".
// Characters of the serial that do not belong in a file name become '_'.
std::string BackupFileName(std::string_view fiscalSerial, const LocalDateTime& taken,
                           std::string_view operation, int counter = 1);

// The sidecar beside an image file: the same name with ".txt" in place of ".bin"
// (or ".txt" added when the name has no ".bin").
std::string BackupSidecarPath(const std::string& imagePath);

struct BackupName {
  std::string fiscalSerial;
  LocalDateTime taken;  // to the second
  std::string operation;
  int counter = 1;  // 2 and up for later backups of the same second
};

// nullopt for any name that is not a backup's (another file in the folder).
std::optional<BackupName> ParseBackupFileName(std::string_view fileName);
