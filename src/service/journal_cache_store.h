#pragma once
// The journal caches on disk: one file per module, named by its fiscal-memory
// serial, in the user's cache folder. Written whole and atomically; a file
// that cannot be read as a cache is removed, so the journal is read again.
#include <optional>
#include <string>

#include "model/journal_cache_format.h"

// $XDG_CACHE_HOME/kr5100sk/journal (when it is an absolute path), otherwise
// $HOME/.cache/kr5100sk/journal.
std::string JournalCacheFolder();

// The file of a module's cache in folder; the serial's characters that do
// not belong in a file name become '_'.
std::string JournalCachePath(const std::string& folder, const std::string& serial);

// nullopt when there is no cache of this serial; a damaged one (or one of
// another serial under this name) is removed first.
std::optional<journal::JournalCache> LoadJournalCache(const std::string& folder, const std::string& serial);
// False when the folder or the file could not be written (the old file stays).
bool SaveJournalCache(const std::string& folder, const journal::JournalCache& cache);
// Removes the module's cache; true when none is left.
bool DropJournalCache(const std::string& folder, const std::string& serial);
