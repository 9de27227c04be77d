#pragma once
// One factory per tab of the main window. Pages receive the main window as
// their PageHost. The window ties every EditorPage to the page pattern with
// PageTabs (PageShown, Leave, ReloadVisible, shortcuts): a page changes what
// showing, leaving or a new connection does by overriding those.

class QWidget;
class SetupPage;
class THlForm;

// The tabs, in their order.
SetupPage* MakeKonfiguraciaPage(THlForm& form);
QWidget* MakeDphPage(THlForm& form);
QWidget* MakeHlavickaPage(THlForm& form);
QWidget* MakeUzavierkyPage(THlForm& form);
// "Texty" is a tab of five sub-pages, built by the window from these:
QWidget* MakeTextyOstatnePage(THlForm& form);
QWidget* MakeTextyUzavierkovePage(THlForm& form);
QWidget* MakeTextyVDokladePage(THlForm& form);
QWidget* MakeTextyPlatidlaPage(THlForm& form);
QWidget* MakeTextyKonfiguraciaPage(THlForm& form);
QWidget* MakeDokladPage(THlForm& form);
QWidget* MakeElPaskaPage(THlForm& form);
QWidget* MakeFlashPage(THlForm& form);
QWidget* MakeExpertPage(THlForm& form);
QWidget* MakeEepromPage(THlForm& form);
QWidget* MakeDisplejPage(THlForm& form);
QWidget* MakeProtokolZmienPage(THlForm& form);
QWidget* MakeMenaPage(THlForm& form);
QWidget* MakeZaokruhleniePage(THlForm& form);
QWidget* MakeKodovaniePage(THlForm& form);
