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

// clang-format off
SetupPage* MakeKonfiguraciaPage(THlForm& form) { auto* p = new SetupPage(form); AddLogotypeGroup(form, *p); return p; }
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
QWidget* MakeExpertPage(THlForm&) { return new TExpertPage; }
QWidget* MakeEepromPage(THlForm& form) { return new EepromPage(form); }
QWidget* MakeDisplejPage(THlForm& form) { return new DisplayPage(form); }
QWidget* MakeProtokolZmienPage(THlForm& form) { return new ChangeLogPage(form); }
QWidget* MakeMenaPage(THlForm& form) { return new CurrencyPage(form); }
QWidget* MakeZaokruhleniePage(THlForm& form) { return new RoundingPage(form); }
QWidget* MakeKodovaniePage(THlForm& form) { return new EncodingPage(form); }
// clang-format on
