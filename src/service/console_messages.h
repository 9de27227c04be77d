#pragma once
// The workers' status texts on standard error: progress as one line that
// rewrites itself, only when standard error is a terminal; errors always.
#include <cstdio>
#include <mutex>
#include <string>

#include "transfer/show_message_thread.h"

class ConsoleMessages : public StatusMessages {
 public:
  // terminal: whether progress and information are shown at all.
  ConsoleMessages(std::FILE* out, bool terminal) : out_(out), terminal_(terminal) {}
  ~ConsoleMessages() override { EndLine(); }

  void ShowError(const std::string& text) override;
  void ShowProgress(const std::string& text) override;
  void ShowInfo(const std::string& text) override;
  // Ends a progress line, so that what follows starts on a line of its own.
  void EndLine();

 private:
  std::FILE* out_;
  bool terminal_;
  std::mutex mutex_;
  bool open_ = false;  // a progress line is on screen; under mutex_
};
