/*
 * Checks the environment for a named display. While a NoDisplayGuard lives, a fatal Qt message
 * prints the no-display text and exits with kExitNoDisplay; every other message goes to the
 * handler that was installed before, and that handler comes back when the guard is destroyed.
 */
#include "app/window_start.h"

#include <unistd.h>

#include <QtGlobal>
#include <cstdio>
#include <cstdlib>

namespace {

QtMessageHandler previous = nullptr;

bool Set(const char* name) {
  const char* value = std::getenv(name);
  // A variable set to an empty string counts as unset.
  return value && *value;
}

void OnQtMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (type == QtFatalMsg) {
    std::fputs(NoDisplayText().c_str(), stderr);
    std::fflush(stderr);
    _exit(kExitNoDisplay);  // Qt is half built: nothing of it may run any more
  }
  if (previous) previous(type, context, text);
}

}  // namespace

bool DisplayNamed() { return Set("DISPLAY") || Set("WAYLAND_DISPLAY") || Set("QT_QPA_PLATFORM"); }

std::string NoDisplayText() {
  return "kr5100sk: okno sa nedá otvoriť, nie je k dispozícii žiadny displej (DISPLAY).\n"
         "Bez okna (aj cez SSH): kr5100sk --help\n";
}

NoDisplayGuard::NoDisplayGuard() { previous = qInstallMessageHandler(OnQtMessage); }

NoDisplayGuard::~NoDisplayGuard() { qInstallMessageHandler(previous); }
