#pragma once
// The folder of automatic backups and what goes into it: the image and its
// sidecar, both readable by their owner only. The tool never deletes a backup.
// Plain C++; the window and the command line use the same folder.
#include <optional>
#include <string>
#include <vector>

#include "model/backup_name.h"
#include "model/backup_sidecar.h"
#include "model/memory_image.h"

// The user's data folder of the tool: $XDG_DATA_HOME/kr5100sk (when it is an
// absolute path), else ~/.local/share/kr5100sk, as the window's application
// data folder resolves.
std::string ToolDataFolder();
// <data folder>/backups
std::string BackupFolder();

// "kr5100sk (Vazoza KR5100SK 1.1_beta4)": who took a backup.
std::string ToolVersionText();

struct SavedBackup {
  bool ok = false;
  std::string imagePath;  // set when ok
};

// Writes the whole image and its sidecar into folder (created 0700 when
// missing) under a name no other backup has. facts.operation and facts.taken
// make the name.
SavedBackup SaveBackup(const std::string& folder, const BackupSidecar& facts, const MemoryImage& image);

// The sidecar beside an image file; nullopt when there is none or it is not one.
std::optional<BackupSidecar> ReadSidecarFor(const std::string& imagePath);

struct BackupEntry {
  std::string imagePath;
  BackupName name;
};

// The backups in folder, newest first; only those of fiscalSerial unless it is empty.
std::vector<BackupEntry> ListBackups(const std::string& folder, const std::string& fiscalSerial);

// The list as the command line prints it: one line per backup
// ("2026-12-13 09:15:02  restore  KR00123  <file>"), or a JSON array of
// objects {time, operation, fiscal_serial, file}.
std::string BackupListText(const std::vector<BackupEntry>& entries);
std::string BackupListJson(const std::vector<BackupEntry>& entries);
