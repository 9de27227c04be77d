/*
 * Application object that catches any exception escaping event delivery, shows its text in an
 * error box and reports the event as unhandled instead of ending the program.
 */
#include "app/kr_application.h"

#include <QMessageBox>
#include <atomic>
#include <exception>

#include "app/command_line.h"
#include "transfer/dialogs.h"

namespace {
// Atomic because it is set and read with release and acquire ordering; while it is null, Qt's own
// critical message box is used instead.
std::atomic<Dialogs*> error_dialogs{nullptr};
}

KrApplication::KrApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool KrApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& e) {
    ShowException(e.what());
  } catch (...) {
    ShowException({});
  }
  return false;
}

void KrApplication::SetErrorDialogs(Dialogs* dialogs) {
  error_dialogs.store(dialogs, std::memory_order_release);
}

void KrApplication::ShowException(const std::string& what) {
  // A non-standard throw, or an exception with an empty what(), gets the generic text.
  const std::string text = what.empty() ? std::string("Neznáma chyba") : what;
  if (Dialogs* d = error_dialogs.load(std::memory_order_acquire)) {
    d->message(DialogIcon::Error, kApplicationTitle, text, kOk);
    return;
  }
  QMessageBox::critical(QApplication::activeWindow(), QString::fromUtf8(kApplicationTitle),
                        QString::fromUtf8(text));
}
