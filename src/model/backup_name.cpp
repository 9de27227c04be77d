/*
 * Builds and parses backup file names of the form serial-date-time-operation[-counter].bin.
 * BackupFileName cleans the serial and pads each date field to a fixed width. ParseBackupFileName
 * reads the parts back at fixed offsets after the first dash and rejects any name that does not
 * match exactly.
 */
#include "model/backup_name.h"

#include <cstdio>

namespace {

bool NameChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

// Accepts a non-empty string of digits only. Callers pass at most 8 digits, so the value fits in
// an int.
std::optional<int> Digits(std::string_view s) {
  if (s.empty()) return std::nullopt;
  int v = 0;
  for (const char c : s) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + (c - '0');
  }
  return v;
}

constexpr std::string_view kBin = ".bin";

}  // namespace

std::string BackupFileName(std::string_view fiscalSerial, const LocalDateTime& taken,
                           std::string_view operation, int counter) {
  // The serial comes from the module: nothing in it may leave the folder or
  // split the name ('-' separates its parts).
  std::string serial;
  // At most 32 characters are taken; for example, "KR 001/2" becomes "KR_001_2".
  for (const char c : fiscalSerial.substr(0, 32)) serial += NameChar(c) ? c : '_';
  if (serial.empty()) serial = "_";
  char stamp[32];
  // The modulo keeps each field within its width so stamp always fits; for example, year 12026
  // prints as 2026.
  std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02d", taken.year % 10000, taken.month % 100,
                taken.day % 100, taken.hour % 100, taken.minute % 100, taken.second % 100);
  std::string name = serial + "-" + stamp + "-" + std::string(operation);
  // A counter of 1 or less gives the plain name.
  if (counter > 1) name += "-" + std::to_string(counter);
  return name + std::string(kBin);
}

std::string BackupSidecarPath(const std::string& imagePath) {
  if (imagePath.size() > kBin.size() && imagePath.compare(imagePath.size() - kBin.size(), kBin.size(), kBin) == 0)
    return imagePath.substr(0, imagePath.size() - kBin.size()) + ".txt";
  return imagePath + ".txt";
}

std::optional<BackupName> ParseBackupFileName(std::string_view name) {
  if (name.size() <= kBin.size() || name.substr(name.size() - kBin.size()) != kBin) return std::nullopt;
  name.remove_suffix(kBin.size());
  // serial - YYYYMMDD - HHMMSS - operation [- counter]
  const size_t a = name.find('-');
  if (a == std::string_view::npos || a == 0) return std::nullopt;
  const std::string_view serial = name.substr(0, a);
  for (const char c : serial)
    if (!NameChar(c)) return std::nullopt;
  // This is the minimum length: serial, dash, 8 date digits, dash, 6 time digits, dash and at
  // least one operation character.
  if (name.size() < a + 1 + 8 + 1 + 6 + 2) return std::nullopt;
  const std::string_view date = name.substr(a + 1, 8);
  // For KR1-20261213-091502-restore, a is 3: the date spans 4 to 11, the dash sits at 12, the time
  // spans 13 to 18, the dash sits at 19 and the operation starts at 20.
  const std::string_view time = name.substr(a + 10, 6);
  if (name[a + 9] != '-' || name[a + 16] != '-') return std::nullopt;
  std::string_view operation = name.substr(a + 17);
  int counter = 1;
  // Operation names hold no dash, so the first dash after the time starts the counter. A counter
  // below 2 is rejected because BackupFileName never writes one.
  if (const size_t dash = operation.find('-'); dash != std::string_view::npos) {
    const std::string_view digits = operation.substr(dash + 1);
    const auto n = digits.size() <= 6 ? Digits(digits) : std::nullopt;
    if (!n || *n < 2) return std::nullopt;
    counter = *n;
    operation = operation.substr(0, dash);
  }
  if (operation.empty()) return std::nullopt;
  for (const char c : operation)
    if (!NameChar(c)) return std::nullopt;
  const auto d = Digits(date), t = Digits(time);
  if (!d || !t) return std::nullopt;
  BackupName out;
  out.fiscalSerial = std::string(serial);
  out.taken.year = *d / 10000;
  out.taken.month = *d / 100 % 100;
  out.taken.day = *d % 100;
  out.taken.hour = *t / 10000;
  out.taken.minute = *t / 100 % 100;
  out.taken.second = *t % 100;
  out.taken.millisecond = 0;
  // Each field is checked only against its own range. Second 60 is accepted, and the day is
  // checked only against 31.
  if (out.taken.month < 1 || out.taken.month > 12 || out.taken.day < 1 || out.taken.day > 31 ||
      out.taken.hour > 23 || out.taken.minute > 59 || out.taken.second > 60)
    return std::nullopt;
  out.operation = std::string(operation);
  out.counter = counter;
  return out;
}
