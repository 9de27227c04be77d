/*
 * Keeps a profile as its original lines, without a parsed tree, so writing one value changes one
 * line and leaves everything else as it stood. FromText splits text into lines and records the
 * byte-order mark and whether CR LF was used; ToText joins the lines back in the same style. Each
 * read and each write scans the lines again through SectionOf and KeyOf. Load and Save connect
 * this to a file, and Save replaces the target only after the temporary file is complete.
 */
#include "service/ini_profile.h"

#include <charconv>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";

std::string_view Trim(std::string_view s) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

// Folds only ASCII letters, so bytes outside ASCII must match exactly.
bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// "[name]" -> name; nullopt for any other line.
std::optional<std::string_view> SectionOf(std::string_view line) {
  line = Trim(line);
  if (line.empty() || line.front() != '[') return std::nullopt;
  const size_t close = line.find(']');
  if (close == std::string_view::npos) return std::nullopt;
  // For "[Folders]" the ']' is at 8, so substr(1, 7) gives "Folders"; anything after ']' is
  // ignored.
  return Trim(line.substr(1, close - 1));
}

bool IsComment(std::string_view line) {
  line = Trim(line);
  return !line.empty() && (line.front() == ';' || line.front() == '#');
}

// "key=value" -> key and the position of '='; nullopt for other lines.
std::optional<std::pair<std::string_view, size_t>> KeyOf(std::string_view line) {
  // A comment such as ";a=b", or a section line that contains '=', is never read as a key.
  if (IsComment(line) || SectionOf(line)) return std::nullopt;
  const size_t eq = line.find('=');
  if (eq == std::string_view::npos) return std::nullopt;
  // The key is trimmed, but the '=' position refers to the untrimmed line: for "  Port = 3" the
  // key is "Port" and eq is 7, and the value is read from eq + 1 onward.
  return std::make_pair(Trim(line.substr(0, eq)), eq);
}

std::string Sanitized(std::string_view value) {
  std::string v(value);
  for (char& c : v)
    if (c == '\r' || c == '\n') c = ' ';
  return v;
}

}  // namespace

// The digit check comes before from_chars, so nothing but plain digits reaches it. "-2147483648"
// becomes INT32_MIN and is accepted, while "2147483648" is out of range and rejected.
bool ParseProfileInteger(std::string_view text, int& value) {
  text = Trim(text);
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  long long v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  // More digits than long long can hold make from_chars report out of range, and the text is
  // refused.
  if (ec != std::errc() || end != text.data() + text.size()) return false;
  if (negative) v = -v;
  if (v < INT32_MIN || v > INT32_MAX) return false;
  value = static_cast<int>(v);
  return true;
}

// Each '\n' ends a line and a trailing '\r' is removed. "a\nb\n" gives {"a", "b"}, because the
// empty rest ends the loop. One CR LF anywhere makes the whole output use CR LF.
IniProfile IniProfile::FromText(std::string_view text) {
  IniProfile p;
  if (text.substr(0, kBom.size()) == kBom) {
    p.bom_ = true;
    text.remove_prefix(kBom.size());
  }
  bool crlf = false;
  while (!text.empty()) {
    const size_t nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    if (!line.empty() && line.back() == '\r') {
      line.remove_suffix(1);
      crlf = true;
    }
    p.lines_.emplace_back(line);
    if (nl == std::string_view::npos) break;
    text.remove_prefix(nl + 1);
  }
  if (crlf) p.eol_ = "\r\n";
  return p;
}

std::string IniProfile::ToText() const {
  std::string out;
  if (bom_) out += kBom;
  for (const auto& l : lines_) {
    out += l;
    out += eol_;
  }
  return out;
}

bool IniProfile::Load(const std::string& path) {
  *this = IniProfile();
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  if (ec || size > kMaxFileBytes) return false;
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::string text(static_cast<size_t>(size), '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  // Trimmed to what was actually read, in case the file shrank after its size was taken.
  text.resize(static_cast<size_t>(in.gcount()));
  *this = FromText(text);
  return true;
}

bool IniProfile::Save(const std::string& path) const {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path target(path);
  // An error here is not checked; if the folder is missing, opening the temporary file below fails
  // and Save returns false.
  if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
  // The temporary file sits beside the target, so the rename swaps in the finished text at once.
  const fs::path temp = target.string() + ".tmp~";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    const std::string text = ToText();
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    out.flush();
    // Write errors only show in the stream state after flush, and the partial temporary file is
    // removed.
    if (!out) {
      out.close();
      fs::remove(temp, ec);
      return false;
    }
  }
  fs::rename(temp, target, ec);
  if (ec) {
    fs::remove(temp, ec);
    return false;
  }
  return true;
}

bool IniProfile::HasSection(std::string_view section) const {
  for (const auto& l : lines_)
    if (auto s = SectionOf(l); s && SameName(*s, Trim(section))) return true;
  return false;
}

std::optional<std::string> IniProfile::Find(std::string_view section, std::string_view key) const {
  section = Trim(section);
  key = Trim(key);
  bool inside = false, seen = false;
  for (const auto& l : lines_) {
    if (auto s = SectionOf(l)) {
      // The first section with this name ends at the next section line; seen keeps later sections
      // with the same name from ever matching.
      if (inside) return std::nullopt;  // only the first section of the name counts
      inside = !seen && SameName(*s, section);
      seen = seen || inside;
      continue;
    }
    if (!inside) continue;
    if (auto k = KeyOf(l); k && SameName(k->first, key))
      return std::string(Trim(std::string_view(l).substr(k->second + 1)));
  }
  return std::nullopt;
}

std::string IniProfile::ReadString(std::string_view section, std::string_view key,
                                   const std::string& def) const {
  auto v = Find(section, key);
  return v ? *v : def;
}

int IniProfile::ReadInteger(std::string_view section, std::string_view key, int def) const {
  auto v = Find(section, key);
  int value = 0;
  return v && ParseProfileInteger(*v, value) ? value : def;
}

bool IniProfile::ReadBool(std::string_view section, std::string_view key, bool def) const {
  // "2" reads as true; "yes" does not parse and falls back to def.
  return ReadInteger(section, key, def ? 1 : 0) != 0;
}

void IniProfile::WriteString(std::string_view section, std::string_view key,
                             std::string_view value) {
  section = Trim(section);
  key = Trim(key);
  const std::string v = Sanitized(value);
  // lines_.size() marks that the section was not found.
  size_t sectionLine = lines_.size();
  for (size_t i = 0; i < lines_.size(); ++i) {
    if (auto s = SectionOf(lines_[i]); s && SameName(*s, section)) {
      sectionLine = i;
      break;
    }
  }
  if (sectionLine == lines_.size()) {
    // A blank line separates the new section from earlier content, unless the file is empty or
    // already ends with a blank line.
    if (!lines_.empty() && !Trim(lines_.back()).empty()) lines_.emplace_back();
    lines_.push_back("[" + std::string(section) + "]");
    lines_.push_back(std::string(key) + "=" + v);
    return;
  }
  size_t lastContent = sectionLine;  // where a new key goes: after the section's last non-blank line
  // The scan stops at the next section line, so only the first section with this name is searched,
  // just as in Find.
  for (size_t i = sectionLine + 1; i < lines_.size() && !SectionOf(lines_[i]); ++i) {
    if (auto k = KeyOf(lines_[i]); k && SameName(k->first, key)) {
      // Everything up to and including '=' is kept as written: "Port = old" becomes "Port = " plus
      // the new value, so the key's spelling and spacing survive.
      lines_[i] = lines_[i].substr(0, k->second + 1) + v;
      return;
    }
    if (!Trim(lines_[i]).empty()) lastContent = i;
  }
  // For "[A]", "x=1", "", "[B]" lastContent is 1, so the new key goes in at 2, above the blank
  // line that separates the sections.
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(lastContent + 1),
                std::string(key) + "=" + v);
}

void IniProfile::WriteInteger(std::string_view section, std::string_view key, int value) {
  WriteString(section, key, std::to_string(value));
}

void IniProfile::WriteBool(std::string_view section, std::string_view key, bool value) {
  WriteString(section, key, value ? "1" : "0");
}
