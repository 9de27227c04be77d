#include "firmware/terminal_link.h"

#include <QByteArray>

#include "editors/ui_post.h"
#include "firmware/flash_terminal.h"

void TerminalFeed::BytesReceived(const uint8_t* data, size_t n) {
  // The monitoring thread must not wait: copy and post.
  QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(n));
  FlashTerminal* view = view_;
  PostToUi(view, [view, bytes] { view->appendBytes(bytes); });
}
