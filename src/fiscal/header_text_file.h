#pragma once
// Header text files: one memo line per file line, each ended by CR LF, in the
// PC code page (1250), the escape notation as typed; no header, no encoding
// mark. Files with LF-only or CR-only line ends load line by line too, and a
// file that is valid UTF-8 with non-ASCII bytes (or a UTF-8 mark) loads as
// UTF-8; files are always written in code page 1250 with CR LF.
// Plain C++; memo texts are UTF-8 with '\n' between lines.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// Longer files are not header texts (a full record in escapes is a few KiB).
inline constexpr size_t kMaxHeaderFileBytes = 1 << 20;

// True when the file's bytes read as UTF-8 rather than code page 1250.
bool IsUtf8HeaderFile(std::string_view fileBytes);
// File bytes -> memo text.
std::string HeaderFileToMemo(std::string_view fileBytes);
// Memo text -> file bytes; an empty memo gives an empty file. nullopt when a character
// has no byte in code page 1250.
std::optional<std::string> MemoToHeaderFile(std::string_view memoUtf8);

// "Súbor je príliš veľký (viac ako 1048576 bajtov)."
std::string HeaderFileTooLargeText();

// Whole-file read (nullopt: cannot open or read, or longer than kMaxHeaderFileBytes; then
// *tooLarge, when given, tells the second from the first) and write (false: cannot create,
// write or close).
std::optional<std::string> ReadHeaderFile(const std::string& path, bool* tooLarge = nullptr);
bool WriteHeaderFile(const std::string& path, std::string_view bytes);
