/*
 * Turns a BackupSidecar into its "key: value" text and back, and compares the fiscal serial and
 * firmware it names with the connected module's. Formatting writes the first line and then seven
 * keys in a fixed order; parsing accepts them in any order. OriginQuestion only adds the question
 * to what OriginMismatch returns.
 */
#include "model/backup_sidecar.h"

#include <cstdio>
#include <vector>

namespace {

// A value stays on its line whatever the module sent.
std::string LineValue(std::string_view v) {
  std::string out;
  for (const char c : v) out += (c == '\r' || c == '\n') ? ' ' : c;
  return out;
}

// Strips spaces and tabs at both ends and a trailing CR, so a file with CRLF line ends still
// matches the first line and its keys.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

std::string TimeText(const LocalDateTime& t) {
  char buf[40];
  // Each part is taken modulo its field width, so each part prints in a bounded number of
  // characters and the whole text fits the 40-byte buffer.
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", t.year % 10000, t.month % 100, t.day % 100,
                t.hour % 100, t.minute % 100, t.second % 100);
  return buf;
}

std::optional<LocalDateTime> ParseTime(std::string_view v) {
  LocalDateTime t;
  char extra = 0;
  // The trailing %c matches only when text follows the seconds; sscanf then returns 7 and the
  // value is refused, as an empty value is (EOF). The ranges of the parts are not checked.
  if (std::sscanf(std::string(v).c_str(), "%4d-%2d-%2d %2d:%2d:%2d%c", &t.year, &t.month, &t.day, &t.hour,
                  &t.minute, &t.second, &extra) != 6)
    return std::nullopt;
  t.millisecond = 0;
  return t;
}

std::optional<uint32_t> ParseSerial(std::string_view v) {
  // Ten digits fit in uint64_t without overflow; 4294967296 passes the digit loop but fails the
  // limit below.
  if (v.empty() || v.size() > 10) return std::nullopt;
  uint64_t n = 0;
  for (const char c : v) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + static_cast<uint64_t>(c - '0');
  }
  if (n > UINT32_MAX) return std::nullopt;
  return static_cast<uint32_t>(n);
}

}  // namespace

std::string FormatBackupSidecar(const BackupSidecar& s) {
  std::string out(kSidecarFirstLine);
  out += "\n";
  const auto line = [&out](const char* key, const std::string& value) {
    out += std::string(key) + ": " + LineValue(value) + "\n";
  };
  line("operation", s.operation);
  line("time", TimeText(s.taken));
  line("fiscal_serial", s.fiscalSerial);
  // An absent card serial is written as an empty value, which ParseSerial reads back as nullopt.
  line("card_serial", s.cardSerial ? std::to_string(*s.cardSerial) : std::string());
  line("firmware", s.firmware);
  line("activation", s.activation);
  line("tool", s.tool);
  return out;
}

std::optional<BackupSidecar> ParseBackupSidecar(std::string_view text) {
  if (text.size() > kSidecarMaxBytes) return std::nullopt;
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const size_t nl = text.find('\n');
    lines.push_back(text.substr(0, nl));
    if (nl == std::string_view::npos) break;
    text.remove_prefix(nl + 1);
  }
  if (lines.empty() || Trim(lines.front()) != kSidecarFirstLine) return std::nullopt;
  BackupSidecar s;
  for (size_t i = 1; i < lines.size(); ++i) {
    // Only the first colon splits, so the time value keeps its own colons. Lines without a colon
    // and unknown keys are skipped; a repeated key keeps its last value.
    const size_t colon = lines[i].find(':');
    if (colon == std::string_view::npos) continue;
    const std::string_view key = Trim(lines[i].substr(0, colon));
    const std::string value(Trim(lines[i].substr(colon + 1)));
    if (key == "operation") s.operation = value;
    else if (key == "time") {
      // An unreadable time leaves taken at its default.
      if (const auto t = ParseTime(value)) s.taken = *t;
    } else if (key == "fiscal_serial") s.fiscalSerial = value;
    else if (key == "card_serial") s.cardSerial = ParseSerial(value);
    else if (key == "firmware") s.firmware = value;
    else if (key == "activation") s.activation = value;
    else if (key == "tool") s.tool = value;
  }
  return s;
}

std::optional<std::string> OriginMismatch(const BackupSidecar& file, std::string_view moduleSerial,
                                          std::string_view moduleFirmware) {
  // An empty entry says nothing about the origin: only a named difference asks.
  const bool otherSerial = !file.fiscalSerial.empty() && file.fiscalSerial != moduleSerial;
  const bool otherFirmware = !file.firmware.empty() && file.firmware != moduleFirmware;
  if (!otherSerial && !otherFirmware) return std::nullopt;
  std::string text;
  if (otherSerial)
    text = "Súbor pochádza z modulu " + file.fiscalSerial + ", pripojený je " + std::string(moduleSerial) + ".";
  if (otherFirmware) {
    // When both differ, the two sentences are joined by one space.
    if (!text.empty()) text += " ";
    text += "Súbor pochádza z modulu s firmware " + file.firmware + ", pripojený modul má firmware " +
            std::string(moduleFirmware) + ".";
  }
  return text;
}

std::optional<std::string> OriginQuestion(const BackupSidecar& file, std::string_view moduleSerial,
                                          std::string_view moduleFirmware) {
  const auto mismatch = OriginMismatch(file, moduleSerial, moduleFirmware);
  if (!mismatch) return std::nullopt;
  return *mismatch + " Zapísať?";
}
