#pragma once
// The service password for the command line: never an argument (other users
// see the command lines of running processes), but the first line of a file
// or of standard input. A terminal gets a prompt and no echo.
#include <cstdio>
#include <optional>
#include <string>

// The first line without its line end, at most kMaxPasswordBytes bytes read;
// nullopt when nothing could be read.
std::optional<std::string> ReadPasswordLine(std::FILE* in);
// path "-": standard input. A file that other users may read is not read at
// all (its password is no secret any more): nullopt, and *refusal says so.
std::optional<std::string> ReadPassword(const std::string& path, std::string* refusal = nullptr);

// Why a password file with this mode is refused; empty when only its owner may read it.
std::string PasswordFileModeRefusal(const std::string& path, unsigned mode);

inline constexpr size_t kMaxPasswordBytes = 256;
