#pragma once
// Files that may hold a customer's data or a secret (the wire trace, configuration
// backups and their sidecars, journal exports, the cache) are readable by their
// owner only. Each is created with that mode from the start, never chmod'ed after
// something was written: another user must not catch it open for a moment.
// Plain C++ over POSIX, so every layer above can use it.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

inline constexpr unsigned kPrivateFileMode = 0600;
inline constexpr unsigned kPrivateFolderMode = 0700;

// Creates path and the folders above it that do not exist yet (0700 each);
// existing folders keep their mode. True when path is a folder afterwards.
bool CreatePrivateFolders(const std::string& path);

enum class PrivateOpen { Append, Truncate };

// Opens path for writing ("e": not inherited by children). A new file is created
// 0600; an existing one must belong to this user and loses what group and others
// had before anything is written to it. A symbolic link is not followed (someone
// else may have planted it in a shared folder). nullptr when it cannot be done.
std::FILE* OpenPrivateFile(const std::string& path, PrivateOpen how);

// Replaces path with bytes all at once: a 0600 file beside it, written and synced,
// is renamed over it, so a reader sees the old file or the new one, never a part.
// False (and path untouched) when any step fails.
bool WritePrivateFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes);
