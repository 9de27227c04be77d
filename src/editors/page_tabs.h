#pragma once
// Ties a QTabWidget of pages to the page pattern: before a switch completes
// the page being left gets Leave() (the unsaved-changes prompt, shown while
// that page is still on screen), then the new page gets PageShown(). A tab
// whose widget holds a nested tab widget with its own PageTabs (the "Texty"
// tab) passes both on to its selected sub-page. Tabs whose widget is no
// EditorPage are simply skipped.
//
// Usage (main window):
//   auto* top = new PageTabs(mainTabs);      // parented to the tab widget
//   new PageTabs(textyTabs);                 // the nested sub-pages
//   InstallPageShortcuts(mainWindow, top);   // Ctrl+D / Ctrl+R / Ctrl+N
//   top->ReloadVisiblePage();                // after a connection was made
#include <QObject>
#include <QPointer>

#include "editors/editor_page.h"

class QShortcut;
class QTabWidget;

class PageTabs : public QObject {
  Q_OBJECT

 public:
  explicit PageTabs(QTabWidget* tabs);

  QTabWidget* tabs() const { return tabs_; }
  // The page on top, looking through nested tab widgets; null when the
  // shown tab is no EditorPage.
  EditorPage* currentPage() const;
  // The PageTabs of a nested tab widget inside page, if any.
  static PageTabs* nestedIn(QWidget* page);

  // Runs ReloadVisible() of the page on top.
  void ReloadVisiblePage();
  // Clicks the shortcut's button of the page on top when it exists and is
  // enabled. True when a button was clicked.
  bool trigger(PageShortcut which);

  // Leave() / PageShown() of the page on top (used by an enclosing PageTabs).
  void leaveCurrent();
  void showCurrent();

 private:
  void onCurrentChanged(int index);

  QTabWidget* tabs_;
  QPointer<QWidget> shown_;  // the tab widget's current page as last seen
  bool reverting_ = false;
};

// The three page shortcuts on the main window (window-wide), acting on the
// page on top of tabs.
void InstallPageShortcuts(QWidget* window, PageTabs* tabs);
