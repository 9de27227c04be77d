#pragma once
// LabelShow: the status-bar label the message thread animates. It lies over
// the connection text (panel 2) and is invisible until the first message.
#include <QLabel>

#include "transfer/show_message_thread.h"

class StatusMessageLabel : public QLabel, public MessageLabel {
 public:
  explicit StatusMessageLabel(QWidget* parent = nullptr);

  // MessageLabel: called on the user-interface thread only.
  void SetLabelVisible(bool visible) override;
  void SetLabelColor(MessageColor color) override;
  void SetLabelText(const std::string& text) override;

  MessageColor labelColor() const { return color_; }

 private:
  MessageColor color_ = MessageColor::Error;
};

// The colour of each kind: red, navy, green.
QColor MessageColorOf(MessageColor color);
