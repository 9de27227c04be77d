/*
 * Keeps memory-image backups in a per-user data folder, each as an image file plus a text sidecar,
 * named from the fiscal serial, time taken, operation and a same-second counter. Saving takes the
 * first counter whose image and sidecar names are both free and writes both files privately and
 * atomically. Listing parses the names back, filters by serial and sorts newest first, and two
 * formatters render the list as text lines or a JSON array.
 */
#include "service/backup_store.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <tuple>

#include "link/private_file.h"
#include "model/image_compare.h"
#include "model/image_file.h"
#include "service/program_name.h"

namespace fs = std::filesystem;

namespace {

constexpr int kMaxSameSecond = 1000;  // names tried for backups taken in one second

std::string TimeText(const LocalDateTime& t) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute,
                t.second);
  return buf;
}

bool Taken(const std::string& path) {
  std::error_code ec;
  // symlink_status makes even a dangling link count as taken, so nothing is written through it.
  return fs::exists(fs::symlink_status(path, ec));
}

}  // namespace

std::string ToolDataFolder() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // XDG_DATA_HOME is used only when it is an absolute path. Otherwise HOME/.local/share is used,
  // and an unset HOME gives a relative path.
  if (xdg && xdg[0] == '/') return (fs::path(xdg) / "kr5100sk").string();
  const char* home = std::getenv("HOME");
  return (fs::path(home ? home : "") / ".local" / "share" / "kr5100sk").string();
}

std::string BackupFolder() { return (fs::path(ToolDataFolder()) / "backups").string(); }

std::string ToolVersionText() { return std::string("kr5100sk (") + kMainWindowCaption + ")"; }

SavedBackup SaveBackup(const std::string& folder, const BackupSidecar& facts, const MemoryImage& image) {
  SavedBackup out;
  if (!CreatePrivateFolders(folder)) return out;
  // When all kMaxSameSecond names for that second are taken, nothing is written and ok stays
  // false.
  for (int counter = 1; counter <= kMaxSameSecond; ++counter) {
    const std::string image_path =
        (fs::path(folder) / BackupFileName(facts.fiscalSerial, facts.taken, facts.operation, counter)).string();
    const std::string sidecar_path = BackupSidecarPath(image_path);
    // An older backup is never replaced.
    if (Taken(image_path) || Taken(sidecar_path)) continue;
    const std::string text = FormatBackupSidecar(facts);
    // The image is written first; if either write fails, ok stays false and no path is returned.
    if (!WritePrivateFileAtomically(image_path, image.bytes()) ||
        !WritePrivateFileAtomically(sidecar_path, std::vector<uint8_t>(text.begin(), text.end())))
      return out;
    out.ok = true;
    out.imagePath = image_path;
    return out;
  }
  return out;
}

std::optional<BackupSidecar> ReadSidecarFor(const std::string& imagePath) {
  std::vector<uint8_t> bytes;
  // One byte more than a sidecar may hold tells an oversized file apart.
  if (!ReadFileBytes(BackupSidecarPath(imagePath), kSidecarMaxBytes + 1, bytes).ok()) return std::nullopt;
  return ParseBackupSidecar(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

std::vector<BackupEntry> ListBackups(const std::string& folder, const std::string& fiscalSerial) {
  std::vector<BackupEntry> out;
  std::error_code ec;
  // Any iteration error, including a missing folder, ends the loop with the entries found so far.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    const auto name = ParseBackupFileName(it->path().filename().string());
    // An empty fiscalSerial lists every backup whose name parses.
    if (!name || (!fiscalSerial.empty() && name->fiscalSerial != fiscalSerial)) continue;
    out.push_back({it->path().string(), *name});
  }
  const auto key = [](const BackupEntry& e) {
    const LocalDateTime& t = e.name.taken;
    // The path breaks ties, so the order is fully determined.
    return std::make_tuple(t.year, t.month, t.day, t.hour, t.minute, t.second, e.name.counter, e.imagePath);
  };
  // Greater-than puts the newest first; within one second the higher counter comes first.
  std::sort(out.begin(), out.end(), [&](const BackupEntry& a, const BackupEntry& b) { return key(a) > key(b); });
  return out;
}

std::string BackupListText(const std::vector<BackupEntry>& entries) {
  std::string out;
  for (const BackupEntry& e : entries)
    out += TimeText(e.name.taken) + "  " + e.name.operation + "  " + e.name.fiscalSerial + "  " + e.imagePath + "\n";
  return out;
}

std::string BackupListJson(const std::vector<BackupEntry>& entries) {
  std::string out = "[";
  for (size_t i = 0; i < entries.size(); ++i) {
    const BackupEntry& e = entries[i];
    if (i > 0) out += ", ";
    out += "{\"time\": " + JsonString(TimeText(e.name.taken)) + ", \"operation\": " + JsonString(e.name.operation) +
           ", \"fiscal_serial\": " + JsonString(e.name.fiscalSerial) + ", \"file\": " + JsonString(e.imagePath) + "}";
  }
  return out + "]\n";
}
