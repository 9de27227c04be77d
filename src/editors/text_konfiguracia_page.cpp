/*
 * Builds the Texty Konfigurácia sub-page: three font-sequence rows and ten error-text rows, every
 * edit the same width. Each edit is bound to its record, length-watched, protected and terminated
 * on reload. Saving needs expert mode, and the save button is shown only in that mode.
 */
#include "editors/text_konfiguracia_page.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "editors/field_rows.h"

namespace {

// Screen order, which is also the save order (the error texts follow).
const FieldRow kFonts[] = {
    {"Normálne", "Edit_e_record_copy", eeprom::kEdit_e_record_copy},
    {"Vysoké(2x výška)", "Edit_e_test_mod", eeprom::kEdit_e_test_mod},
    {"Hrubé", "Edit_e_vas_ucet", eeprom::kEdit_e_vas_ucet},
};

// Made at run time because names and records follow the slot number, Chyba 1 to Chyba 10.
std::vector<FieldRow> ErrorRows() {
  std::vector<FieldRow> rows;
  for (int n = 1; n <= 10; ++n)
    rows.push_back({QStringLiteral("Chyba %1").arg(n), QStringLiteral("Edit_e_error%1").arg(n), eeprom::kEdit_e_error.at(n)});
  return rows;
}

constexpr int kFieldChars = 33;  // every field as wide as the longest record

}  // namespace

TextKonfiguraciaPage::TextKonfiguraciaPage(PageHost& host, QWidget* parent)
    : TextSubPage(host, eeprom::kKonfiguraciaRange,
                  {"BtnConfReload", "BtnConfSave", "BtnConfDefault"},
                  /*saveNeedsExpert=*/true, parent) {
  const std::vector<FieldRow> errorRows = ErrorRows();
  const FieldRowGroup fonts = MakeFieldRowGroup(QStringLiteral("Typy písma"), kFonts, kFieldChars, this);
  const FieldRowGroup errors = MakeFieldRowGroup(QStringLiteral("Chybové správy"), errorRows, kFieldChars, this);
  // Row i of a group pairs with edit i, so MakeFieldRowGroup must give one edit per row in order;
  // fonts are bound before errors, which is the save order.
  const auto bindRows = [this](const FieldRowGroup& g, std::span<const FieldRow> rows) {
    for (size_t i = 0; i < rows.size(); ++i) {
      bind(g.edits[i], rows[i].field);
      watchLength(g.edits[i]);
      protect(g.edits[i]);
      terminateOnReload(rows[i].field);
    }
  };
  bindRows(fonts, kFonts);
  bindRows(errors, errorRows);

  // Only the expert may write the module's internal messages.
  saveBtn()->setVisible(host.ExpertMode());

  auto* left = new QVBoxLayout;
  left->addWidget(fonts.group);
  left->addStretch(1);
  auto* columns = new QHBoxLayout;
  columns->addLayout(left);
  columns->addWidget(errors.group);
  columns->addStretch(1);
  auto* page = new QVBoxLayout(this);
  page->addLayout(columns);
  page->addStretch(1);
  page->addLayout(buttonRow());
}
