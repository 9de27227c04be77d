/*
 * Writes worker status texts to one stream under a mutex, tracking whether a rewritable progress
 * line is still open. Errors are always printed; progress and information only reach a terminal.
 * Any call that ends a line first closes an open progress line, so no text is written over it.
 */
#include "service/console_messages.h"

void ConsoleMessages::ShowError(const std::string& text) {
  std::lock_guard lock(mutex_);
  // A pending progress line is ended first, so the error starts on its own line instead of
  // overwriting the counts.
  if (open_) std::fputc('\n', out_);
  open_ = false;
  std::fprintf(out_, "%s\n", text.c_str());
  std::fflush(out_);
}

void ConsoleMessages::ShowProgress(const std::string& text) {
  if (!terminal_) return;
  std::lock_guard lock(mutex_);
  // Back to the start of the line and clear it: the counts only grow longer.
  std::fprintf(out_, "\r%s\x1b[K", text.c_str());
  std::fflush(out_);
  open_ = true;
}

void ConsoleMessages::ShowInfo(const std::string& text) {
  if (!terminal_) return;
  std::lock_guard lock(mutex_);
  // The information rewrites the progress line in place and then ends it, which is why open_
  // becomes false.
  std::fprintf(out_, "\r%s\x1b[K\n", text.c_str());
  std::fflush(out_);
  open_ = false;
}

void ConsoleMessages::EndLine() {
  std::lock_guard lock(mutex_);
  if (open_) {
    std::fputc('\n', out_);
    std::fflush(out_);
  }
  open_ = false;
}
