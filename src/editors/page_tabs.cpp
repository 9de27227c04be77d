#include "editors/page_tabs.h"

#include <QAbstractButton>
#include <QKeySequence>
#include <QShortcut>
#include <QSignalBlocker>
#include <QTabWidget>

PageTabs::PageTabs(QTabWidget* tabs) : QObject(tabs), tabs_(tabs), shown_(tabs->currentWidget()) {
  connect(tabs, &QTabWidget::currentChanged, this, &PageTabs::onCurrentChanged);
}

PageTabs* PageTabs::nestedIn(QWidget* page) {
  if (!page) return nullptr;
  if (auto* tabs = qobject_cast<QTabWidget*>(page)) {
    if (auto* own = tabs->findChild<PageTabs*>(QString(), Qt::FindDirectChildrenOnly)) return own;
  }
  return page->findChild<PageTabs*>();
}

namespace {

EditorPage* leafOf(QWidget* page) {
  if (!page) return nullptr;
  if (auto* editor = qobject_cast<EditorPage*>(page)) return editor;
  if (PageTabs* nested = PageTabs::nestedIn(page)) return nested->currentPage();
  return nullptr;
}

}  // namespace

EditorPage* PageTabs::currentPage() const { return leafOf(tabs_->currentWidget()); }

void PageTabs::ReloadVisiblePage() {
  EditorPage* page = currentPage();
  if (!page) return;
  // This is the reload a deferred one waited for: it runs once.
  page->cancelDeferredReload();
  page->ReloadVisible();
}

bool PageTabs::trigger(PageShortcut which) {
  EditorPage* page = currentPage();
  if (!page) return false;
  QAbstractButton* button = page->shortcutButton(which);
  if (!button || !button->isEnabled()) return false;
  button->click();
  return true;
}

void PageTabs::leaveCurrent() {
  if (EditorPage* page = currentPage()) page->Leave();
}

void PageTabs::showCurrent() {
  if (EditorPage* page = currentPage()) page->PageShown();
}

void PageTabs::onCurrentChanged(int index) {
  if (reverting_) return;
  QWidget* previous = shown_;
  QWidget* next = tabs_->widget(index);
  shown_ = next;
  // Pages built or switched while the window is hidden are not "shown".
  if (!tabs_->isVisible() || previous == next) return;

  if (EditorPage* leaving = leafOf(previous)) {
    if (leaving->leavePromptDue()) {
      // Ask while the changed page is still on screen, then finish the switch.
      reverting_ = true;
      {
        const QSignalBlocker block(tabs_);
        tabs_->setCurrentWidget(previous);
      }
      leaving->Leave();
      {
        const QSignalBlocker block(tabs_);
        // The answer may have run a save that removed nothing; the target is
        // still a page of this tab widget unless it was deleted meanwhile.
        if (tabs_->indexOf(next) >= 0) tabs_->setCurrentWidget(next);
      }
      reverting_ = false;
      shown_ = tabs_->currentWidget();
    } else {
      leaving->Leave();
    }
  }
  if (PageTabs* nested = nestedIn(shown_)) {
    nested->shown_ = nested->tabs_->currentWidget();
    nested->showCurrent();
  } else if (auto* page = qobject_cast<EditorPage*>(shown_.data())) {
    page->PageShown();
  }
}

void InstallPageShortcuts(QWidget* window, PageTabs* tabs) {
  const struct {
    QKeyCombination keys;
    PageShortcut which;
  } table[] = {
      {Qt::CTRL | Qt::Key_D, PageShortcut::Defaults},
      {Qt::CTRL | Qt::Key_R, PageShortcut::Reload},
      {Qt::CTRL | Qt::Key_N, PageShortcut::Save},
  };
  QPointer<PageTabs> target(tabs);
  for (const auto& entry : table) {
    auto* shortcut = new QShortcut(QKeySequence(entry.keys), window);
    shortcut->setContext(Qt::WindowShortcut);
    const PageShortcut which = entry.which;
    QObject::connect(shortcut, &QShortcut::activated, window, [target, which] {
      if (target) target->trigger(which);
    });
  }
}
