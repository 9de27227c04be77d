/*
 * A MessageLabel that stores the latest visibility, colour and text under one mutex. It also keeps
 * every non-empty text in order, so a test can check what was shown even after the label was
 * cleared.
 */
#pragma once
// Records what the status message thread shows, thread-safe.
#include <mutex>
#include <string>
#include <vector>

#include "transfer/show_message_thread.h"

class RecordingMessageLabel : public MessageLabel {
 public:
  void SetLabelVisible(bool v) override { std::lock_guard l(m_); visible_ = v; }
  void SetLabelColor(MessageColor c) override { std::lock_guard l(m_); color_ = c; }
  void SetLabelText(const std::string& t) override {
    std::lock_guard l(m_);
    text_ = t;
    if (!t.empty()) texts_.push_back(t);
  }
  std::vector<std::string> texts() const { std::lock_guard l(m_); return texts_; }
  std::string text() const { std::lock_guard l(m_); return text_; }
  bool visible() const { std::lock_guard l(m_); return visible_; }
  MessageColor color() const { std::lock_guard l(m_); return color_; }
  // rfind from position 0 matches only texts that start with prefix; an empty prefix matches as
  // soon as any text was recorded.
  bool saw(const std::string& prefix) const {
    std::lock_guard l(m_);
    for (const auto& t : texts_)
      if (t.rfind(prefix, 0) == 0) return true;
    return false;
  }

 private:
  mutable std::mutex m_;
  bool visible_ = false;
  MessageColor color_ = MessageColor::Error;
  std::string text_;
  std::vector<std::string> texts_;
};
