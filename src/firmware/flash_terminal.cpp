/*
 * Shows the module's output in a read-only, fixed-font view on black, capped at 5000 lines, and
 * turns key presses into bytes. Each byte is echoed into the view and emitted through typed. Keys
 * that yield no byte, and any key while the view is disabled, keep their normal scrolling and
 * selection role. Line ends are normalized as bytes arrive, and pasting does nothing.
 */
#include "firmware/flash_terminal.h"

#include <QContextMenuEvent>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QTextCursor>

#include "firmware/firmware_texts.h"

namespace {
// The view keeps this many lines; a module that talks for hours cannot fill the memory.
constexpr int kMaxLines = 5000;
}  // namespace

FlashTerminal::FlashTerminal(QWidget* parent) : QPlainTextEdit(parent), menu_(new QMenu(this)) {
  setObjectName(QStringLiteral("FlashTerminal"));
  setAccessibleName(QStringLiteral("FlashTerminal"));
  setReadOnly(true);  // keys go to the module, not into the text
  setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  setFocusPolicy(Qt::StrongFocus);
  setUndoRedoEnabled(false);
  setLineWrapMode(QPlainTextEdit::NoWrap);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setMaximumBlockCount(kMaxLines);
  setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  QPalette p = palette();
  // Disabled text turns gray, so a detached terminal looks inactive.
  for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    p.setColor(g, QPalette::Base, Qt::black);
    p.setColor(g, QPalette::Text, g == QPalette::Disabled ? Qt::gray : Qt::white);
  }
  setPalette(p);
  setAutoFillBackground(true);

  QAction* clear = menu_->addAction(QString::fromUtf8(kClearTerminalText));
  connect(clear, &QAction::triggered, this, &FlashTerminal::clearTerminal);
}

void FlashTerminal::appendBytes(const QByteArray& bytes) {
  QString text;
  text.reserve(bytes.size());
  for (char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    if (b == '\n') {
      // A \n right after \r adds no line, so CR, LF and CR LF each end one line; afterCr_ carries
      // across calls, so a CR LF split over two reads still counts once.
      if (!afterCr_) text += QChar(u'\n');
    } else if (b == '\r') {
      text += QChar(u'\n');
    } else {
      // Every other byte maps to the Latin-1 character of the same value.
      text += QChar::fromLatin1(c);
    }
    afterCr_ = b == '\r';
  }
  QScrollBar* v = verticalScrollBar();
  // The view follows new text only if it was already at the bottom, so someone reading back is not
  // pulled down.
  const bool atEnd = v->value() == v->maximum();
  QTextCursor end(document());
  end.movePosition(QTextCursor::End);
  end.insertText(text);
  if (atEnd) v->setValue(v->maximum());
}

void FlashTerminal::clearTerminal() {
  clear();
  // Reset so that a \n at the start of new output is not dropped.
  afterCr_ = false;
}

void FlashTerminal::keyPressEvent(QKeyEvent* event) {
  QByteArray bytes;
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: bytes = "\r"; break;
    case Qt::Key_Backspace: bytes = "\b"; break;
    case Qt::Key_Escape: bytes = "\x1b"; break;
    case Qt::Key_Tab: bytes = "\t"; break;
    default: {
      // Text the line can carry: one byte per character.
      const QString t = event->text();
      for (QChar ch : t)
        if (ch.unicode() > 0 && ch.unicode() < 256) bytes.append(static_cast<char>(ch.unicode()));
    }
  }
  if (bytes.isEmpty() || !isEnabled()) {
    QPlainTextEdit::keyPressEvent(event);  // scrolling, selection, copying
    return;
  }
  appendBytes(bytes);
  emit typed(bytes);
  event->accept();
}

void FlashTerminal::contextMenuEvent(QContextMenuEvent* event) { menu_->exec(event->globalPos()); }

void FlashTerminal::insertFromMimeData(const QMimeData*) {}  // nothing is pasted into the view
