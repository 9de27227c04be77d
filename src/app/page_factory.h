#pragma once
// One factory per tab of the main window. Each returns the page widget and
// its hooks (PageSlot); a page replaces its placeholder by changing the one
// line of its factory. Pages receive the main window as their PageHost.
//
// An EditorPage needs no hooks: the window ties its tabs to the page pattern
// with PageTabs (show, leave prompt, ReloadVisiblePage, shortcuts), so
//   PageSlot MakeDphPage(THlForm& form) { return {new TVatPage(form)}; }
// Another page fills the hooks it needs, for example
//   PageSlot MakeDokladPage(THlForm& form) {
//     auto* p = new TReceiptPage(form); return {p, [p] { p->Shown(); }, [p] { p->Shown(); }}; }
//
// The window looks up a few controls by object name: "FMVersion" and "CID"
// (QLabel, Konfigurácia page; written by the search) and "flashBaudRateCB"
// (QComboBox, FLASH page; follows the connection menu's speed).
#include <QString>

#include "app/page_slot.h"

class THlForm;

// An empty page, until the real one is built.
PageSlot PlaceholderPage(const QString& title);

// The tabs, in their order.
PageSlot MakeKonfiguraciaPage(THlForm& form);
PageSlot MakeDphPage(THlForm& form);
PageSlot MakeHlavickaPage(THlForm& form);
PageSlot MakeUzavierkyPage(THlForm& form);
// "Texty" is a tab of five sub-pages, built by the window from these:
PageSlot MakeTextyOstatnePage(THlForm& form);
PageSlot MakeTextyUzavierkovePage(THlForm& form);
PageSlot MakeTextyVDokladePage(THlForm& form);
PageSlot MakeTextyPlatidlaPage(THlForm& form);
PageSlot MakeTextyKonfiguraciaPage(THlForm& form);
PageSlot MakeDokladPage(THlForm& form);
PageSlot MakeElPaskaPage(THlForm& form);
PageSlot MakeFlashPage(THlForm& form);
PageSlot MakeExpertPage(THlForm& form);
PageSlot MakeEepromPage(THlForm& form);
PageSlot MakeDisplejPage(THlForm& form);
PageSlot MakeProtokolZmienPage(THlForm& form);
PageSlot MakeMenaPage(THlForm& form);
PageSlot MakeZaokruhleniePage(THlForm& form);
PageSlot MakeKodovaniePage(THlForm& form);
