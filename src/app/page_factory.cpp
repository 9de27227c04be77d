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
#include "fiscal/setup_page.h"

PageSlot PlaceholderPage(const QString& title) {
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("Placeholder ") + title);
  PageSlot slot;
  slot.widget = page;
  return slot;
}

// clang-format off
PageSlot MakeKonfiguraciaPage(THlForm& form) { return {new SetupPage(form)}; }
PageSlot MakeDphPage(THlForm& form) { return {new VatPage(form)}; }
PageSlot MakeHlavickaPage(THlForm&) { return PlaceholderPage(QStringLiteral("Hlavička")); }
PageSlot MakeUzavierkyPage(THlForm&) { return PlaceholderPage(QStringLiteral("Uzávierky")); }
PageSlot MakeTextyOstatnePage(THlForm& form) { return {new TextOstatnePage(form)}; }
PageSlot MakeTextyUzavierkovePage(THlForm& form) { return {new TextUzavierkovePage(form)}; }
PageSlot MakeTextyVDokladePage(THlForm& form) { return {new TextDokladPage(form)}; }
PageSlot MakeTextyPlatidlaPage(THlForm& form) { return {new PaymentsPage(form)}; }
PageSlot MakeTextyKonfiguraciaPage(THlForm& form) { return {new TextKonfiguraciaPage(form)}; }
PageSlot MakeDokladPage(THlForm&) { return PlaceholderPage(QStringLiteral("Doklad")); }
PageSlot MakeElPaskaPage(THlForm&) { return PlaceholderPage(QStringLiteral("El. páska")); }
PageSlot MakeFlashPage(THlForm&) { return PlaceholderPage(QStringLiteral("FLASH")); }
PageSlot MakeExpertPage(THlForm&) { return {new TExpertPage}; }
PageSlot MakeEepromPage(THlForm& form) { return {new EepromPage(form)}; }
PageSlot MakeDisplejPage(THlForm& form) { return {new DisplayPage(form)}; }
PageSlot MakeProtokolZmienPage(THlForm& form) { return {new ChangeLogPage(form)}; }
PageSlot MakeMenaPage(THlForm& form) { return {new CurrencyPage(form)}; }
PageSlot MakeZaokruhleniePage(THlForm& form) { return {new RoundingPage(form)}; }
PageSlot MakeKodovaniePage(THlForm& form) { return {new EncodingPage(form)}; }
// clang-format on
