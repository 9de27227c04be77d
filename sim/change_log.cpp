#include "change_log.h"

void ChangeLog::add(const CivilTime& when, const std::string& what) {
  text_ += formatDate(when) + " " + formatTime(when) + " " + what + "\r\n";
  trim();
}

void ChangeLog::set(std::string text) {
  text_ = std::move(text);
  trim();
}

void ChangeLog::trim() {
  // The oldest lines go first; the module's log area is small.
  while (text_.size() > kMaxBytes) {
    size_t eol = text_.find('\n');
    text_.erase(0, eol == std::string::npos ? text_.size() - kMaxBytes : eol + 1);
  }
}
