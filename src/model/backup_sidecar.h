#pragma once
// The small text file beside an automatic backup: what the tool knew of the
// module when it took the backup. "key: value" lines, UTF-8, the first line
// naming the format, so that an unrelated text file is never taken for one.
// Plain C++, no file access.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "model/clock.h"

inline constexpr std::string_view kSidecarFirstLine = "kr5100sk-zaloha: 1";
// A sidecar is a few hundred bytes; anything longer is not one.
inline constexpr size_t kSidecarMaxBytes = 4096;

struct BackupSidecar {
  std::string operation;
  LocalDateTime taken;
  std::string fiscalSerial;           // Label_p_vyrcis: "KR00123"
  std::optional<uint32_t> cardSerial;  // CID
  std::string firmware;               // FlashVersion, as one line
  std::string activation;             // the activation label's text
  std::string tool;                   // name and version of the tool that took it
};

std::string FormatBackupSidecar(const BackupSidecar& s);

// nullopt when the text is not a sidecar (wrong first line, too long).
// Unknown keys are skipped; missing ones stay empty.
std::optional<BackupSidecar> ParseBackupSidecar(std::string_view text);

// What tells an image file from a module it does not come from: another
// fiscal serial or another firmware version than the sidecar names
// ("Súbor pochádza z modulu KR00077, pripojený je KR00123."). nullopt when the
// sidecar names this module and this firmware (or names neither).
std::optional<std::string> OriginMismatch(const BackupSidecar& file, std::string_view moduleSerial,
                                          std::string_view moduleFirmware);
// The window's question before such a file is written: the mismatch and "Zapísať?".
std::optional<std::string> OriginQuestion(const BackupSidecar& file, std::string_view moduleSerial,
                                          std::string_view moduleFirmware);
