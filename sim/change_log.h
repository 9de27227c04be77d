#pragma once
#include <cstddef>
#include <string>

#include "module_clock.h"

// The module's text log of configuration changes, sent whole on ESC g.
class ChangeLog {
 public:
  static constexpr size_t kMaxBytes = 16 * 1024;

  void add(const CivilTime& when, const std::string& what);
  void set(std::string text);
  const std::string& text() const { return text_; }

 private:
  void trim();
  std::string text_;
};
