/*
 * A Dialogs double that takes its answers from per-kind queues and records each question. All of
 * it runs under one mutex, so workers and the test thread may use it together. message records the
 * question and returns the next scripted button or a default. messageAt adds the box position to
 * that record. The file and password dialogs count their calls and return the next scripted value,
 * or nullopt when none is left.
 */
#pragma once
// Dialogs for tests: answers come from a script, every question is recorded.
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "transfer/dialogs.h"

class ScriptedDialogs : public Dialogs {
 public:
  // One recorded message() call; left and top change only when it came through messageAt.
  struct Asked {
    DialogIcon icon;
    std::string caption;
    std::string text;
    unsigned buttons;
    int left = -1, top = -1;  // -1: the default position
  };

  // Answers for message(); when the script is empty the box's default button
  // is taken (what Enter presses), else the first offered among Ok, Yes,
  // Ignore, Abort, Cancel, No.
  void answer(DialogButton b) { std::lock_guard l(m_); buttons_.push_back(b); }
  void openResult(std::optional<std::string> path) { std::lock_guard l(m_); opens_.push_back(std::move(path)); }
  void saveResult(std::optional<std::string> path) { std::lock_guard l(m_); saves_.push_back(std::move(path)); }
  void passwordResult(std::optional<std::string> pw) { std::lock_guard l(m_); passwords_.push_back(std::move(pw)); }

  std::vector<Asked> asked() const { std::lock_guard l(m_); return asked_; }
  int openAsked() const { std::lock_guard l(m_); return openCount_; }
  int saveAsked() const { std::lock_guard l(m_); return saveCount_; }
  int passwordAsked() const { std::lock_guard l(m_); return passwordCount_; }

  DialogButton message(DialogIcon icon, const std::string& caption, const std::string& text,
                       unsigned buttons) override {
    std::lock_guard l(m_);
    asked_.push_back({icon, caption, text, buttons});
    if (!buttons_.empty()) {
      DialogButton b = buttons_.front();
      buttons_.pop_front();
      return b;
    }
    // Example: with Yes|No offered and DefaultOf returning 0, the loop skips kOk, which is not in
    // the mask, and returns kYes.
    if (DefaultOf(buttons) != 0) return DefaultOf(buttons);
    for (DialogButton b : {kOk, kYes, kIgnore, kAbort, kCancel, kNo})
      if (buttons & b) return b;
    // Reached only when the mask holds none of the six buttons, for example an empty mask.
    return kOk;
  }
  DialogButton messageAt(DialogIcon icon, const std::string& caption, const std::string& text,
                         unsigned buttons, int left, int top) override {
    // message() takes the non-recursive mutex itself, so the lock here is taken only after it
    // returns. The position then goes onto the record it just appended.
    const DialogButton b = message(icon, caption, text, buttons);
    std::lock_guard l(m_);
    asked_.back().left = left;
    asked_.back().top = top;
    return b;
  }
  std::optional<std::string> openFile(const FileDialogRequest& r) override {
    std::lock_guard l(m_);
    ++openCount_;
    // Only the most recent request is kept, whether it came from openFile or saveFile.
    lastRequest_ = r;
    return take(opens_);
  }
  std::optional<std::string> saveFile(const FileDialogRequest& r) override {
    std::lock_guard l(m_);
    ++saveCount_;
    lastRequest_ = r;
    return take(saves_);
  }
  std::optional<std::string> password() override {
    std::lock_guard l(m_);
    ++passwordCount_;
    return take(passwords_);
  }
  FileDialogRequest lastRequest() const { std::lock_guard l(m_); return lastRequest_; }

 private:
  // Callers already hold m_ when they call this.
  static std::optional<std::string> take(std::deque<std::optional<std::string>>& q) {
    if (q.empty()) return std::nullopt;  // unscripted: the user cancelled
    auto v = q.front();
    q.pop_front();
    return v;
  }
  mutable std::mutex m_;
  std::deque<DialogButton> buttons_;
  std::deque<std::optional<std::string>> opens_, saves_, passwords_;
  std::vector<Asked> asked_;
  FileDialogRequest lastRequest_;
  int openCount_ = 0, saveCount_ = 0, passwordCount_ = 0;
};
