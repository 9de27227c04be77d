/*
 * Each setter call on this MessageLabel becomes a short string such as "visible:1", "color:navy"
 * or "text:…", stored under a mutex with a steady-clock timestamp. Tests on another thread can
 * then compare whole sequences or measure the gap between two changes.
 */
#pragma once
// Records every change of the message label, in order, with its time.
#include <chrono>
#include <mutex>
#include <string>
#include <vector>

#include "transfer/show_message_thread.h"

class TimedMessageLabel : public MessageLabel {
 public:
  struct Change {
    std::string what;  // "visible:1", "color:red", "text:..."
    std::chrono::steady_clock::time_point at;
  };

  void SetLabelVisible(bool v) override { add(v ? "visible:1" : "visible:0"); }
  void SetLabelColor(MessageColor c) override {
    // Any color other than Error and Progress, Info included, is recorded as green.
    add(c == MessageColor::Error ? "color:red" : c == MessageColor::Progress ? "color:navy" : "color:green");
  }
  void SetLabelText(const std::string& t) override { add("text:" + t); }

  // Returns a copy taken under the lock, so sequence() and saw() can scan it while the message
  // thread keeps adding.
  std::vector<Change> changes() const { std::lock_guard l(m_); return changes_; }
  std::vector<std::string> sequence() const {
    std::vector<std::string> s;
    for (const auto& c : changes()) s.push_back(c.what);
    return s;
  }
  bool saw(const std::string& what) const {
    for (const auto& c : changes())
      if (c.what == what) return true;
    return false;
  }

 private:
  void add(std::string what) {
    std::lock_guard l(m_);
    changes_.push_back({std::move(what), std::chrono::steady_clock::now()});
  }
  mutable std::mutex m_;
  std::vector<Change> changes_;
};
