#pragma once
// Qt's own texts (file dialogs, message-box buttons, the calendar) and the
// date formats, so that the standard parts of the window read Slovak like
// the rest of it.
#include <QLocale>

class QCoreApplication;
class QTranslator;

struct QtSlovakTexts {
  QTranslator* qt = nullptr;       // Qt's Slovak translation; nullptr when not installed
  QTranslator* buttons = nullptr;  // what it lacks: the standard buttons (Áno, Nie, Zrušiť...), file types
};

// Installs Qt's Slovak translation (qtbase_sk, Debian: qt6-translations-l10n)
// whatever the system language, and the texts that translation lacks (the
// standard buttons, the file dialog's file types). Both are children of app.
QtSlovakTexts LoadQtSlovakTexts(QCoreApplication& app);

// Dates and numbers follow the user's regional settings; the "C" / "POSIX"
// locale has none worth the name, so Slovak formats stand in for it.
QLocale FormatsLocale(const QLocale& system);
// Makes FormatsLocale(QLocale::system()) the default of every widget.
void UseSlovakFormatsWithoutRegionalSettings();
