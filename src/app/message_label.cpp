/*
 * Shows status-bar messages in a centred label whose text colour follows the message kind. The
 * kind is kept in color_ and applied through the palette's WindowText.
 */
#include "app/message_label.h"

QColor MessageColorOf(MessageColor color) {
  switch (color) {
    case MessageColor::Error: return QColor(255, 0, 0);
    case MessageColor::Progress: return QColor(0, 0, 128);
    case MessageColor::Info: return QColor(0, 128, 0);
  }
  // Reached only for a value outside the three kinds; it falls back to the error red.
  return QColor(255, 0, 0);
}

StatusMessageLabel::StatusMessageLabel(QWidget* parent) : QLabel(parent) {
  setObjectName(QStringLiteral("LabelShow"));
  setAlignment(Qt::AlignCenter);
  // Opaque, so that a message hides the connection text underneath.
  setAutoFillBackground(true);
  // Starts red and hidden until the message thread sets it.
  SetLabelColor(MessageColor::Error);
  setVisible(false);
}

void StatusMessageLabel::SetLabelVisible(bool visible) { setVisible(visible); }

void StatusMessageLabel::SetLabelColor(MessageColor color) {
  color_ = color;
  QPalette p = palette();
  p.setColor(QPalette::WindowText, MessageColorOf(color));
  setPalette(p);
}

void StatusMessageLabel::SetLabelText(const std::string& text) {
  setText(QString::fromStdString(text));
}
