/*
 * Builds the Texty Ostatné sub-page: two groups of label rows whose screen order comes from kTexts
 * and kGrandTotals. Binding instead follows kSaveOrder, the order the module expects. Every edit
 * is bound, length-watched, protected and terminated on reload. One record without an edit is
 * terminated as well. Saving needs expert mode.
 */
#include "editors/text_ostatne_page.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>
#include <map>

#include "editors/field_rows.h"

namespace {

// Screen order of the two groups.
const FieldRow kTexts[] = {
    {"Dátum", "Edit_e_date", eeprom::kEdit_e_date},
    {"Čas", "Edit_e_time", eeprom::kEdit_e_time},
    {"Doklad", "Edit_e_record", eeprom::kEdit_e_record},
    {"Počet dokladov", "Edit_e_record_du", eeprom::kEdit_e_record_du},
    {"Úhrada Fa.", "Edit_e_pocdu_den", eeprom::kEdit_e_pocdu_den},
    {"Číslo  DU", "Edit_e_pocdu", eeprom::kEdit_e_pocdu},
    {"Neplatný", "Edit_e_neplatny", eeprom::kEdit_e_neplatny},
    {"Storno", "Edit_e_sales6", eeprom::kEdit_e_sales6},
    {"Zľava", "Edit_e_sales7", eeprom::kEdit_e_sales7},
    {"Záporné", "Edit_e_sales8", eeprom::kEdit_e_sales8},
    {"Vrátené", "Edit_e_sales9", eeprom::kEdit_e_sales9},
    {"Cena celkom", "Edit_e_sum", eeprom::kEdit_e_sum},
    {"Záporný celkom", "Edit_e_zap_all", eeprom::kEdit_e_zap_all},
    {"Zaokrúhlenie", "Edit_e_round_all", eeprom::kEdit_e_round_all},
};
const FieldRow kGrandTotals[] = {
    {"Sumár obratu", "Edit_e_sumobr", eeprom::kEdit_e_sumobr},
    {"GT1 - hrubý", "Edit_e_gt1", eeprom::kEdit_e_gt1},
    {"GT2 - čistý", "Edit_e_gt2", eeprom::kEdit_e_gt2},
    {"GT3 - záporný", "Edit_e_gt3", eeprom::kEdit_e_gt3},
};

// The module expects the records in this order.
const char* const kSaveOrder[] = {
    "Edit_e_date",   "Edit_e_time",   "Edit_e_record", "Edit_e_record_du", "Edit_e_pocdu_den",
    "Edit_e_neplatny", "Edit_e_round_all", "Edit_e_pocdu", "Edit_e_sales6", "Edit_e_sales7",
    "Edit_e_sales8", "Edit_e_sales9", "Edit_e_sum",    "Edit_e_zap_all", "Edit_e_gt1",
    "Edit_e_gt2",    "Edit_e_gt3",    "Edit_e_sumobr",
};

}  // namespace

TextOstatnePage::TextOstatnePage(PageHost& host, QWidget* parent)
    : TextSubPage(host, eeprom::kOstatneRange, {"BtnMesReload", "BtnMesSave", "BtnMesDefault"},
                  /*saveNeedsExpert=*/true, parent) {
  setObjectName(QStringLiteral("TabSheetMessages"));
  const FieldRowGroup texts = MakeFieldRowGroup(QStringLiteral("Ostatné texty"), kTexts, 0, this);
  const FieldRowGroup totals = MakeFieldRowGroup(QStringLiteral("Grandtotaly"), kGrandTotals, 0, this);
  // Maps each object name to its edit and record, so bindings can be made in save order instead of
  // screen order.
  std::map<QString, std::pair<QLineEdit*, eeprom::Field>> made;
  for (const FieldRowGroup* g : {&texts, &totals}) {
    // Each group is paired with its own row table, keeping edits[i] matched to rows[i].
    const std::span<const FieldRow> rows = g == &texts ? std::span<const FieldRow>(kTexts) : kGrandTotals;
    for (size_t i = 0; i < rows.size(); ++i) made[rows[i].name] = {g->edits[i], rows[i].field};
  }

  for (const char* name : kSaveOrder) {
    // at throws for a name missing from both tables; all 18 names of kSaveOrder appear in the 14
    // text rows and 4 grand-total rows.
    const auto& [edit, field] = made.at(QString::fromLatin1(name));
    bind(edit, field);
    watchLength(edit);
    protect(edit);
    terminateOnReload(field);
  }
  // The record at 0x1BD0 is not shown, yet its last byte is terminated too.
  static_assert(eeprom::kOstatneClearedByte == 0x1BD0 + 31);
  // Registered for termination only; no edit shows or saves this record.
  terminateOnReload(eeprom::Field{0x1BD0, 32, eeprom::Enc::R, false});

  auto* right = new QVBoxLayout;
  right->addWidget(totals.group);
  right->addStretch(1);
  auto* columns = new QHBoxLayout;
  columns->addWidget(texts.group);
  columns->addLayout(right);
  columns->addStretch(1);
  auto* page = new QVBoxLayout(this);
  page->addLayout(columns);
  page->addStretch(1);
  page->addLayout(buttonRow());
}
