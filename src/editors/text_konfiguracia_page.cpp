#include "editors/text_konfiguracia_page.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "editors/page_widgets.h"

namespace {

struct Row {
  const char* caption;
  const char* name;
  eeprom::Field field;
};

// Screen order, which is also the save order (the error texts follow).
const Row kFonts[] = {
    {"Normálne", "Edit_e_record_copy", eeprom::kEdit_e_record_copy},
    {"Vysoké(2x výška)", "Edit_e_test_mod", eeprom::kEdit_e_test_mod},
    {"Hrubé", "Edit_e_vas_ucet", eeprom::kEdit_e_vas_ucet},
};

QFormLayout* makeForm(QGroupBox* group) {
  auto* form = new QFormLayout(group);
  form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
  form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return form;
}

}  // namespace

TextKonfiguraciaPage::TextKonfiguraciaPage(PageHost& host, QWidget* parent)
    : TextSubPage(host, eeprom::kKonfiguraciaRange,
                  {"BtnConfReload", "BtnConfSave", "BtnConfDefault"},
                  /*saveNeedsExpert=*/true, parent) {
  const int fieldWidth = fontMetrics().horizontalAdvance(QLatin1Char('M')) * 33 * 3 / 4;
  auto add = [&](QFormLayout* form, const QString& caption, const QString& name,
                 const eeprom::Field& field) {
    QLineEdit* edit = MakeLineEdit(name, field.width - 1, form->parentWidget());
    edit->setFixedWidth(fieldWidth);
    form->addRow(caption, edit);
    bind(edit, field);
    watchLength(edit);
    protect(edit);
    terminateOnReload(field);
  };

  QGroupBox* fonts = MakeGroup(QStringLiteral("Typy písma"), this);
  QFormLayout* fontForm = makeForm(fonts);
  for (const Row& r : kFonts)
    add(fontForm, QString::fromUtf8(r.caption), QString::fromLatin1(r.name), r.field);

  QGroupBox* errors = MakeGroup(QStringLiteral("Chybové správy"), this);
  QFormLayout* errorForm = makeForm(errors);
  for (int n = 1; n <= 10; ++n)
    add(errorForm, QStringLiteral("Chyba %1").arg(n), QStringLiteral("Edit_e_error%1").arg(n),
        eeprom::kEdit_e_error.at(n));

  // Only the expert may write the module's internal messages.
  saveBtn()->setVisible(host.ExpertMode());

  auto* left = new QVBoxLayout;
  left->addWidget(fonts);
  left->addStretch(1);
  auto* columns = new QHBoxLayout;
  columns->addLayout(left);
  columns->addWidget(errors);
  columns->addStretch(1);
  auto* page = new QVBoxLayout(this);
  page->addLayout(columns);
  page->addStretch(1);
  page->addLayout(buttonRow());
}
