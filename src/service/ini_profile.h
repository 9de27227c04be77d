#pragma once
// A small INI profile: "[section]" lines followed by "key=value" lines.
//
// Profile semantics: section and key names match without regard to (ASCII)
// case and with surrounding blanks ignored; values are trimmed; the first
// section of a name and the first key of a name win. A write updates the key
// where it stands (or adds it at the end of its section, or adds the section
// at the end of the file), so line order, comments and keys this tool does not
// know all survive a save.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class IniProfile {
 public:
  // Settings files are a few kilobytes; anything far larger is not ours.
  static constexpr size_t kMaxFileBytes = 1u << 20;

  IniProfile() = default;
  static IniProfile FromText(std::string_view text);
  std::string ToText() const;

  // False (leaving the profile empty) when the file is missing, unreadable or too large.
  bool Load(const std::string& path);
  // Writes through a temporary file and a rename; creates missing folders. False on failure.
  bool Save(const std::string& path) const;

  bool HasSection(std::string_view section) const;
  std::optional<std::string> Find(std::string_view section, std::string_view key) const;

  std::string ReadString(std::string_view section, std::string_view key,
                         const std::string& def) const;
  // Missing or unparsable (see ParseProfileInteger) -> def.
  int ReadInteger(std::string_view section, std::string_view key, int def) const;
  // An integer; true when non-zero.
  bool ReadBool(std::string_view section, std::string_view key, bool def) const;

  // Line breaks in a value become blanks: a value must never start a new line.
  void WriteString(std::string_view section, std::string_view key, std::string_view value);
  void WriteInteger(std::string_view section, std::string_view key, int value);
  void WriteBool(std::string_view section, std::string_view key, bool value);

  const std::vector<std::string>& lines() const { return lines_; }

 private:
  std::vector<std::string> lines_;
  std::string eol_ = "\n";
  bool bom_ = false;
};

// A decimal integer with an optional sign and surrounding blanks, inside the
// range of int. Anything else ("", "abc", "12x", "0x10") does not parse.
bool ParseProfileInteger(std::string_view text, int& value);
