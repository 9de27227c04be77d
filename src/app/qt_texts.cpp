/*
 * Makes Qt's standard texts Slovak and picks the locale for dates and numbers. LoadQtSlovakTexts
 * installs Qt's own Slovak catalogue when it loads. It then always installs MissingQtTexts, which
 * answers only for button and file-type texts in three contexts and returns an empty string
 * otherwise, so Qt keeps looking in its other translators. FormatsLocale swaps the C locale for
 * Slovak in Slovakia.
 */
#include "app/qt_texts.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace {

// Qt names its standard buttons in the theme's context, which its Slovak
// translation does not cover (it has them for the older button-box context).
constexpr const char* kButtonTexts[][2] = {
    {"OK", "OK"},
    {"&OK", "&OK"},
    {"Save", "Uložiť"},
    {"&Save", "&Uložiť"},
    {"Save All", "Uložiť všetko"},
    {"Open", "Otvoriť"},
    {"&Yes", "&Áno"},
    {"Yes to &All", "Áno pre &všetko"},
    {"&No", "&Nie"},
    {"N&o to All", "Nie pre vš&etko"},
    {"Abort", "Prerušiť"},
    {"Retry", "Opakovať"},
    {"Ignore", "Ignorovať"},
    {"Close", "Zavrieť"},
    {"&Close", "&Zavrieť"},
    {"Close without Saving", "Zavrieť bez uloženia"},
    {"Cancel", "Zrušiť"},
    {"&Cancel", "&Zrušiť"},
    {"Discard", "Zahodiť"},
    {"Help", "Pomocník"},
    {"Apply", "Použiť"},
    {"Reset", "Obnoviť"},
    {"Restore Defaults", "Obnoviť predvolené"},
};

// The file dialog's "Typ" column, which the translation lacks as well.
constexpr const char* kFileTypeTexts[][2] = {
    {"Folder", "Priečinok"}, {"Drive", "Jednotka"}, {"File", "Súbor"},
    {"%1 File", "Súbor %1"}, {"Unknown", "Neznámy"},
};

// A translator that loads no file and answers from the two tables above.
class MissingQtTexts : public QTranslator {
 public:
  using QTranslator::QTranslator;
  bool isEmpty() const override { return false; }
  QString translate(const char* context, const char* source, const char*, int) const override {
    // The button table answers for the generic and the GNOME theme context alike.
    if (qstrcmp(context, "QPlatformTheme") == 0 || qstrcmp(context, "QGnomeTheme") == 0) return Find(kButtonTexts, source);
    if (qstrcmp(context, "QAbstractFileIconProvider") == 0) return Find(kFileTypeTexts, source);
    // An empty result means no translation here, so Qt asks the next translator or keeps the
    // English source.
    return {};
  }

 private:
  template <size_t N>
  static QString Find(const char* const (&table)[N][2], const char* source) {
    // Linear search by exact source text, ampersand included: "OK" and "&OK" are separate keys.
    for (const auto& text : table)
      if (qstrcmp(source, text[0]) == 0) return QString::fromUtf8(text[1]);
    return {};
  }
};

}  // namespace

QtSlovakTexts LoadQtSlovakTexts(QCoreApplication& app) {
  QtSlovakTexts texts;
  auto* qt = new QTranslator(&app);  // lives as long as the application
  // The catalogue is looked up in Qt's installed translations folder. If it is missing or will not
  // install, the translator is deleted and texts.qt stays nullptr.
  if (qt->load(QStringLiteral("qtbase_sk"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
      QCoreApplication::installTranslator(qt))
    texts.qt = qt;
  else
    delete qt;
  // Installed after qtbase_sk, so Qt asks it first; it answers only for its own few texts.
  auto* buttons = new MissingQtTexts(&app);
  QCoreApplication::installTranslator(buttons);
  texts.buttons = buttons;
  return texts;
}

QLocale FormatsLocale(const QLocale& system) {
  // Example: under LANG=C the system locale's language is C, so Slovak formats are used; any named
  // locale is kept as it is.
  return system.language() == QLocale::C ? QLocale(QLocale::Slovak, QLocale::Slovakia) : system;
}

void UseSlovakFormatsWithoutRegionalSettings() { QLocale::setDefault(FormatsLocale(QLocale::system())); }
