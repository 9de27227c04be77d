/*
 * Builds the shared form of captioned one-line fields in a titled group, with labels aligned right
 * and fields that keep their own width instead of stretching; field widths are counted in units of
 * three quarters of an 'M' in the group's font.
 */
#include "editors/field_rows.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>

#include "editors/page_widgets.h"

FieldRowGroup MakeFieldRowGroup(const QString& title, std::span<const FieldRow> rows, int widthChars,
                                QWidget* parent) {
  FieldRowGroup made;
  made.group = MakeGroup(title, parent);
  auto* form = new QFormLayout(made.group);
  form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
  form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
  // Proportional text is narrower than an 'M' per character.
  const int charWidth = made.group->fontMetrics().horizontalAdvance(QLatin1Char('M')) * 3 / 4;
  for (const FieldRow& row : rows) {
    const int maxChars = static_cast<int>(row.field.width) - 1;
    QLineEdit* edit = MakeLineEdit(row.name, maxChars, made.group);
    // Example: a record 21 wide gives a limit of 20 characters, so with widthChars 0 the field is
    // 22 character units wide.
    edit->setFixedWidth(charWidth * (widthChars > 0 ? widthChars : maxChars + 2));
    form->addRow(row.caption, edit);
    made.edits.push_back(edit);
  }
  return made;
}
