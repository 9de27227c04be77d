#pragma once
// The tabs of the main window, in one table: title, factory and who sees the
// tab. Pages receive the main window as their PageHost. The window ties every
// EditorPage to the page pattern with PageTabs (PageShown, Leave,
// ReloadVisible, shortcuts): a page changes what showing, leaving or a new
// connection does by overriding those.
#include <vector>

class QWidget;
class THlForm;

// Who sees a tab: everyone, or only in set-up mode (/setup).
enum class TabMode { Always, SetupOnly };

struct PageTab {
  const char* title;
  QWidget* (*make)(THlForm& form);
  TabMode mode;
};

// The main window's tabs, in their order. "Konfigurácia" is a SetupPage and
// "Expert" a TExpertPage; "Texty" is a tab widget of its own sub-pages.
const std::vector<PageTab>& MainTabs();
// The sub-pages of "Texty", in their order.
const std::vector<PageTab>& TextyTabs();
