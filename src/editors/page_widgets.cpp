/*
 * Builds page controls whose object and accessible names are set in one place, and wires the
 * controls that depend on state. These are read-only value fields whose accessible name follows
 * their value, an add button that follows its combo box, and the standard page buttons registered
 * with the host as link controls. The save button's enable condition is first wrapped by the
 * nearest enclosing EditorPage.
 */
#include "editors/page_widgets.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QFontDatabase>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "editors/editor_page.h"
#include "editors/page_host.h"

QPushButton* MakeButton(const QString& caption, const QString& objectName, QWidget* parent) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(objectName);
  button->setAccessibleName(caption);
  return button;
}

QGroupBox* MakeGroup(const QString& title, QWidget* parent) {
  auto* group = new QGroupBox(title, parent);
  group->setAccessibleName(title);
  return group;
}

QLineEdit* MakeLineEdit(const QString& objectName, int maxLength, QWidget* parent) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(objectName);
  edit->setMaxLength(maxLength);
  return edit;
}

namespace {

// Paints the editing background (Base) in the window colour for the active and inactive groups;
// the disabled group keeps its own colours.
void LookReadOnly(QWidget* field) {
  QPalette look = field->palette();
  for (auto group : {QPalette::Active, QPalette::Inactive})
    look.setColor(group, QPalette::Base, look.color(group, QPalette::Window));
  field->setPalette(look);
}

}  // namespace

void ShowAsValue(QDateTimeEdit* field, const QString& caption) {
  field->setReadOnly(true);
  field->setButtonSymbols(QAbstractSpinBox::NoButtons);
  LookReadOnly(field);
  field->setAccessibleDescription(caption);
  // The accessible name starts as the shown value and is refreshed on each change of the date or
  // time.
  field->setAccessibleName(field->text());
  QObject::connect(field, &QDateTimeEdit::dateTimeChanged, field,
                   [field] { field->setAccessibleName(field->text()); });
}

void ShowAsValue(QLineEdit* edit, const QString& caption) {
  edit->setReadOnly(true);
  LookReadOnly(edit);
  edit->setAccessibleDescription(caption);
  edit->setAccessibleName(edit->text());
  QObject::connect(edit, &QLineEdit::textChanged, edit, [edit](const QString& text) {
    // Only while read-only: if the field is later made editable, its accessible name stops
    // following the text.
    if (edit->isReadOnly()) edit->setAccessibleName(text);
  });
}

void EnableAddWhenSequenceChosen(QComboBox* box, QPushButton* add, std::function<QString(int)> textAt) {
  const auto update = [box, add, textAt = std::move(textAt)] {
    const int index = box->currentIndex();
    // An index of -1 (an empty box) or an entry with no text keeps the button disabled.
    add->setEnabled(index >= 0 && !textAt(index).isEmpty());
  };
  QObject::connect(box, &QComboBox::currentIndexChanged, add, update);
  // Run once now so the button's state is right before the first change of selection.
  update();
}

QPlainTextEdit* MakeMemo(const QString& objectName, const QString& caption, QWidget* parent) {
  auto* memo = new QPlainTextEdit(parent);
  memo->setObjectName(objectName);
  memo->setAccessibleName(caption);
  memo->setLineWrapMode(QPlainTextEdit::NoWrap);
  memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  memo->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  // Tab moves the focus on instead of inserting a tab character.
  memo->setTabChangesFocus(true);
  return memo;
}

PageButtons MakePageButtons(PageHost& host, QWidget* parent, const QString& reloadName,
                            const QString& saveName, const QString& defaultsName,
                            std::function<bool()> saveEnabledWhen) {
  PageButtons b;
  b.reload = MakeButton(QStringLiteral("Načítaj z FM"), reloadName, parent);
  b.save = MakeButton(QStringLiteral("Zapíš do FM"), saveName, parent);
  host.RegisterLinkControl(b.reload);
  // A page offers "Zapíš do FM" only over contents it has read (the buttons
  // may sit in one of the page's groups).
  for (QObject* o = parent; o; o = o->parent())
    if (auto* page = qobject_cast<EditorPage*>(o)) {
      // Only the nearest EditorPage ancestor wraps the condition; the loop stops there, and with
      // no such ancestor the condition is registered unchanged.
      saveEnabledWhen = page->saveEnabledWhen(std::move(saveEnabledWhen));
      break;
    }
  host.RegisterLinkControl(b.save, std::move(saveEnabledWhen));
  // Without a defaults name, b.defaults stays null, and MakeButtonRow skips it.
  if (!defaultsName.isEmpty()) {
    b.defaults = MakeButton(QStringLiteral("Štandartné"), defaultsName, parent);
    host.RegisterLinkControl(b.defaults);
  }
  return b;
}

QHBoxLayout* MakeButtonRow(const PageButtons& buttons) {
  auto* row = new QHBoxLayout;
  for (QPushButton* b : {buttons.reload, buttons.save, buttons.defaults})
    if (b) row->addWidget(b);
  // The stretch takes the spare width, keeping the buttons packed at the left.
  row->addStretch(1);
  return row;
}
