/*
 * Maps a module's serial to one cache file in the user's cache folder and loads, saves or removes
 * that file. Loading reads the file without following links and only up to the largest possible
 * cache. Whatever fails to decode, or belongs to another serial, is deleted, so the caller rereads
 * the journal.
 */
#include "service/journal_cache_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "link/private_file.h"

namespace fs = std::filesystem;

std::string JournalCacheFolder() {
  const char* xdg = std::getenv("XDG_CACHE_HOME");
  // A relative XDG_CACHE_HOME is ignored; with HOME unset too, the path becomes relative to the
  // current folder.
  if (xdg && xdg[0] == '/') return (fs::path(xdg) / "kr5100sk" / "journal").string();
  const char* home = std::getenv("HOME");
  return (fs::path(home ? home : "") / ".cache" / "kr5100sk" / "journal").string();
}

std::string JournalCachePath(const std::string& folder, const std::string& serial) {
  std::string name;
  // The serial is cut to kMaxSerialLength first: "AB-12/3" becomes "AB_12_3.journal". Different
  // serials can share a name, which the serial check in LoadJournalCache catches.
  for (const char c : serial.substr(0, journal::kMaxSerialLength)) {
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    name += plain ? c : '_';
  }
  if (name.empty()) name.push_back('_');
  name += ".journal";
  return (fs::path(folder) / name).string();
}

namespace {

// The whole file, or nullopt when it is no plain file or larger than any cache.
std::optional<std::vector<uint8_t>> ReadBounded(const std::string& path, size_t limit) {
  // O_NOFOLLOW makes the open fail on a symbolic link, so a link is treated like an unreadable
  // file.
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return std::nullopt;
  struct stat st {};
  std::optional<std::vector<uint8_t>> out;
  // The size is checked before allocating, so a huge or special file is never read into memory.
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size >= 0 && static_cast<uint64_t>(st.st_size) <= limit) {
    std::vector<uint8_t> bytes(static_cast<size_t>(st.st_size));
    size_t got = 0;
    while (got < bytes.size()) {
      const ssize_t n = read(fd, bytes.data() + got, bytes.size() - got);
      // End of file or a read error stops the loop; fewer bytes than fstat reported gives nullopt.
      if (n <= 0) break;
      got += static_cast<size_t>(n);
    }
    if (got == bytes.size()) out = std::move(bytes);
  }
  close(fd);
  return out;
}

}  // namespace

std::optional<journal::JournalCache> LoadJournalCache(const std::string& folder, const std::string& serial) {
  const std::string path = JournalCachePath(folder, serial);
  std::error_code ec;
  // symlink_status also finds a dangling link, which then fails to read and is removed below.
  if (!fs::exists(fs::symlink_status(path, ec))) return std::nullopt;
  const auto bytes = ReadBounded(path, journal::MaxJournalCacheSize());
  std::optional<journal::JournalCache> cache;
  if (bytes) cache = journal::DecodeJournalCache(*bytes);
  // A cache stored under this name for another serial, for example one that maps to the same file
  // name, is removed just like a damaged one.
  if (!cache || cache->serial != serial) {
    fs::remove(path, ec);
    return std::nullopt;
  }
  return cache;
}

bool SaveJournalCache(const std::string& folder, const journal::JournalCache& cache) {
  // An empty cache is never written, so saving nothing never replaces an existing file.
  if (cache.serial.empty() || cache.rows.empty()) return false;
  if (!CreatePrivateFolders(folder)) return false;
  return WritePrivateFileAtomically(JournalCachePath(folder, cache.serial), journal::EncodeJournalCache(cache));
}

bool DropJournalCache(const std::string& folder, const std::string& serial) {
  std::error_code ec;
  fs::remove(JournalCachePath(folder, serial), ec);
  // True also when there was no file to begin with.
  return !fs::exists(fs::symlink_status(JournalCachePath(folder, serial), ec));
}
