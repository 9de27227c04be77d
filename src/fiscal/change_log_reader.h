#pragma once
// The module sends its change log after ESC g in pieces of 10 bytes; a shorter
// piece (or silence for the read time-out) ends it. Plain C++.
#include <cstddef>
#include <functional>
#include <string>

constexpr int kChangeLogPiece = 10;
// A module that never stops sending must not hold the tool forever.
constexpr size_t kChangeLogMaxBytes = 64 * 1024;

// readPiece(text, n) reads up to n bytes into text and returns the count
// (GuardedReadStr). Returns every byte read, at most maxBytes.
std::string ReadChangeLog(const std::function<int(std::string&, int)>& readPiece,
                          size_t maxBytes = kChangeLogMaxBytes);
