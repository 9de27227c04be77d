/*
 * Builds the closing-report text page. It has five memos, each in its own group box, bound in
 * table order and editable only in expert mode. They are laid out two per row, with the button row
 * in the next free cell.
 */
#include "editors/text_uzavierkove_page.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "editors/page_widgets.h"

namespace {

// caption serves as the group's title and the memo's accessible name; name becomes the memo's
// object name.
struct Memo {
  const char* caption;
  const char* name;
  eeprom::Field field;
};

// Screen order, which is also the save order.
const Memo kMemos[] = {
    {"Denná uzávierka", "Edit_e_day_close", eeprom::kEdit_e_day_close},
    {"Štatistika (súčet uzávierok)", "Edit_e_month_close", eeprom::kEdit_e_month_close},
    {"Záporny predaj", "Edit_e_year_close", eeprom::kEdit_e_year_close},
    {"Priebežná uzávierka", "Edit_e_x_close", eeprom::kEdit_e_x_close},
    {"Kumulované", "Edit_e_kumul", eeprom::kEdit_e_kumul},
};

}  // namespace

TextUzavierkovePage::TextUzavierkovePage(PageHost& host, QWidget* parent)
    : TextSubPage(host, eeprom::kUzavierkoveRange, {"BtnBalReload", "BtnBalSave", "BtnBalDefault"},
                  /*saveNeedsExpert=*/true, parent) {
  auto* grid = new QGridLayout(this);
  int cell = 0;
  for (const Memo& m : kMemos) {
    const QString caption = QString::fromUtf8(m.caption);
    QGroupBox* group = MakeGroup(caption, this);
    QPlainTextEdit* memo = MakeMemo(QString::fromLatin1(m.name), caption, group);
    auto* box = new QVBoxLayout(group);
    box->addWidget(memo);
    bind(memo, m.field);
    protect(memo);
    // Cells fill row by row: the five memos take (0,0), (0,1), (1,0), (1,1), (2,0), leaving (2,1)
    // for the buttons.
    grid->addWidget(group, cell / 2, cell % 2);
    ++cell;
  }
  auto* buttons = new QVBoxLayout;
  buttons->addStretch(1);
  buttons->addLayout(buttonRow());
  grid->addLayout(buttons, cell / 2, cell % 2);
}
