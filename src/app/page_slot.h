#pragma once
// One tab of the main window: the page widget and what the window calls on it.
#include <QWidget>
#include <functional>

struct PageSlot {
  PageSlot() = default;
  // Not explicit: a factory may write  return {page};  or  return {page, reload};
  PageSlot(QWidget* page, std::function<void()> reloadHook = {},
           std::function<void()> shownHook = {}, std::function<void()> leavingHook = {})
      : widget(page),
        reload(std::move(reloadHook)),
        shown(std::move(shownHook)),
        leaving(std::move(leavingHook)) {}

  QWidget* widget = nullptr;
  // ReloadVisiblePage after a connection: the page's reload action (or its
  // show action), exactly as if the user had asked for it. Empty: nothing.
  std::function<void()> reload;
  // The tab has become the shown one (for "Texty": its shown sub-page).
  std::function<void()> shown;
  // The tab is no longer the shown one; runs before the next page's shown.
  std::function<void()> leaving;
};
