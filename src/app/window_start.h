#pragma once
// A window start where no window can be shown (over SSH, from cron) ends
// with a word on what is missing and where to go instead, status 2, rather
// than inside Qt.
#include <string>

inline constexpr int kExitNoDisplay = 2;

// True when a display or a Qt platform is named in the environment
// (DISPLAY, WAYLAND_DISPLAY, QT_QPA_PLATFORM).
bool DisplayNamed();

// What the tool says then, ending with a line break.
std::string NoDisplayText();

// While it lives, Qt's fatal "no platform could be started" (a display that
// is named but does not answer) prints NoDisplayText() and exits with
// kExitNoDisplay instead of aborting.
class NoDisplayGuard {
 public:
  NoDisplayGuard();
  ~NoDisplayGuard();
  NoDisplayGuard(const NoDisplayGuard&) = delete;
  NoDisplayGuard& operator=(const NoDisplayGuard&) = delete;
};
