/*
 * Builds the main window's tab table and the pages behind it. Each entry pairs a title with a
 * factory and a TabMode, and each factory creates a new page bound to the window. MainTabs and
 * TextyTabs keep their tables as function statics, so they are built once on first call and
 * returned by reference. The "Texty" factory builds a tab widget and fills it from TextyTabs, so
 * its sub-pages are created anew each time that factory is called.
 */
#include "app/page_factory.h"

#include "app/expert_page.h"
#include "app/hl_form.h"
#include "editors/currency_page.h"
#include "editors/display_page.h"
#include "editors/encoding_page.h"
#include "editors/payments_page.h"
#include "editors/rounding_page.h"
#include "editors/text_doklad_page.h"
#include "editors/text_konfiguracia_page.h"
#include "editors/text_ostatne_page.h"
#include "editors/text_uzavierkove_page.h"
#include "editors/vat_page.h"
#include "fiscal/change_log_page.h"
#include "fiscal/eeprom_page.h"
#include "fiscal/header_page.h"
#include "fiscal/logotype_group.h"
#include "fiscal/setup_page.h"
#include "firmware/flash_page.h"
#include "reports/closings_page.h"
#include "reports/journal_page.h"
#include "reports/receipt_page.h"

#include <QTabWidget>

namespace {
// clang-format off
QWidget* MakeKonfiguraciaPage(THlForm& form) { auto* p = new SetupPage(form); AddLogotypeGroup(form, *p); return p; }
// Each factory creates a new page with the window as its host and sets no parent; the page gets
// one when it is added to a tab widget.
QWidget* MakeDphPage(THlForm& form) { return new VatPage(form); }
QWidget* MakeHlavickaPage(THlForm& form) { return new HeaderPage(form); }
QWidget* MakeUzavierkyPage(THlForm& form) { return new ClosingsPage(form); }
QWidget* MakeTextyOstatnePage(THlForm& form) { return new TextOstatnePage(form); }
QWidget* MakeTextyUzavierkovePage(THlForm& form) { return new TextUzavierkovePage(form); }
QWidget* MakeTextyVDokladePage(THlForm& form) { return new TextDokladPage(form); }
QWidget* MakeTextyPlatidlaPage(THlForm& form) { return new PaymentsPage(form); }
QWidget* MakeTextyKonfiguraciaPage(THlForm& form) { return new TextKonfiguraciaPage(form); }
QWidget* MakeDokladPage(THlForm& form) { return new ReceiptPage(form); }
QWidget* MakeElPaskaPage(THlForm& form) { return new JournalPage(form); }
QWidget* MakeFlashPage(THlForm& form) { return new FlashPage(form); }
// The expert page is the only one built without the window.
QWidget* MakeExpertPage(THlForm&) { return new TExpertPage; }
QWidget* MakeEepromPage(THlForm& form) { return new EepromPage(form); }
QWidget* MakeDisplejPage(THlForm& form) { return new DisplayPage(form); }
QWidget* MakeProtokolZmienPage(THlForm& form) { return new ChangeLogPage(form); }
QWidget* MakeMenaPage(THlForm& form) { return new CurrencyPage(form); }
QWidget* MakeZaokruhleniePage(THlForm& form) { return new RoundingPage(form); }
QWidget* MakeKodovaniePage(THlForm& form) { return new EncodingPage(form); }
// clang-format on

QWidget* MakeTextyPage(THlForm& form) {
  // Created without a parent; adding it as a tab gives it one.
  auto* texty = new QTabWidget;
  texty->setObjectName(QStringLiteral("PageControlTexty"));
  // Sub-pages are added in TextyTabs order, and their TabMode is not checked here, so every one is
  // added. Titles are UTF-8 literals, hence fromUtf8.
  for (const PageTab& tab : TextyTabs()) texty->addTab(tab.make(form), QString::fromUtf8(tab.title));
  return texty;
}
}  // namespace

// Function-local static: built once, on first call, and the references handed out stay valid for
// the whole run. The order of entries is the tab order.
const std::vector<PageTab>& MainTabs() {
  static const std::vector<PageTab> tabs{
      {"Konfigurácia", MakeKonfiguraciaPage, TabMode::Always},
      {"DPH", MakeDphPage, TabMode::Always},
      {"Hlavička", MakeHlavickaPage, TabMode::Always},
      {"Uzávierky", MakeUzavierkyPage, TabMode::Always},
      {"Texty", MakeTextyPage, TabMode::SetupOnly},
      {"Doklad", MakeDokladPage, TabMode::Always},
      // The journal is a service tool.
      {"El. páska", MakeElPaskaPage, TabMode::SetupOnly},
      {"FLASH", MakeFlashPage, TabMode::SetupOnly},
      {"Expert", MakeExpertPage, TabMode::Always},
      {"Eeprom", MakeEepromPage, TabMode::SetupOnly},
      {"Displej", MakeDisplejPage, TabMode::Always},
      {"Protokol zmien", MakeProtokolZmienPage, TabMode::Always},
      {"Mena", MakeMenaPage, TabMode::Always},
      {"Zaokrúhlenie", MakeZaokruhleniePage, TabMode::Always},
      {"Kódovanie", MakeKodovaniePage, TabMode::Always},
  };
  return tabs;
}

// Every sub-page is Always; set-up mode is decided for the whole "Texty" tab in MainTabs.
const std::vector<PageTab>& TextyTabs() {
  static const std::vector<PageTab> tabs{
      {"Ostatné", MakeTextyOstatnePage, TabMode::Always},
      {"Uzávierkové", MakeTextyUzavierkovePage, TabMode::Always},
      {"Texty v doklade", MakeTextyVDokladePage, TabMode::Always},
      {"Platidla", MakeTextyPlatidlaPage, TabMode::Always},
      {"Konfigurácia", MakeTextyKonfiguraciaPage, TabMode::Always},
  };
  return tabs;
}
