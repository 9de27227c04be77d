#pragma once
// The questions asked before a record goes into the write-once fiscal memory:
// what is written, that it cannot be undone, and what an overwrite spends.
// Plain C++; texts in UTF-8.
#include <cstddef>
#include <string>
#include <string_view>

inline constexpr const char* kLogotypeEmptyText = "Súbor logotypu je prázdny (0 bajtov), nič sa nezapísalo.";

// "1 bajt", "3 bajty", "1021 bajtov".
std::string ByteCountText(size_t n);

// Names the header by its first line.
std::string FiscalHeaderWriteQuestion(std::string_view firstLine, bool overValid);
// Names the logotype by its file and size.
std::string LogotypeWriteQuestion(std::string_view path, size_t bytes, bool overValid);
