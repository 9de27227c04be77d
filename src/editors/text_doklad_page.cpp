/*
 * Builds the Texty v doklade sub-page: five captioned memo groups bound to their records, the last
 * one (Patička dokladu) extended with an underline row of symbol, length and a print-sequence
 * picker. Reading and writing the records goes through TextSubPage. decodeExtra and encodeExtra
 * handle the underline symbol and length stored beside them. The Pridaj button appends the host's
 * selected print sequence to the footer memo.
 */
#include "editors/text_doklad_page.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "editors/page_widgets.h"
#include "editors/text_records.h"
#include "model/eeprom_fields.h"
#include "transfer/device_services.h"

namespace {

// One memo's caption, object name, record, tool tip, and whether protect is applied to it.
struct Memo {
  const char* caption;
  const char* name;
  eeprom::Field field;
  const char* tip;
  bool isProtected;
};

const char kReceiptsAndClosings[] = "Retazce vystupujú v pokladničných dokladoch a uzávierkach";

// Screen order, which is also the save order.
const Memo kMemos[] = {
    {"Hlavička rozpisu DPH", "Edit_e_hlav_dph", eeprom::kEdit_e_hlav_dph, kReceiptsAndClosings, true},
    {"Definovanie rozpisu DPH", "Edit_e_line_dph", eeprom::kEdit_e_line_dph, kReceiptsAndClosings,
     true},
    {"Koniec rozpisu DPH", "Edit_e_peta_dph", eeprom::kEdit_e_peta_dph,
     "Retazce vystupujú v pokladničných dokladoch", true},
    {"Uzávierka-patička rozpisu DPH", "Edit_e_peta_sum_dph", eeprom::kEdit_e_peta_sum_dph,
     "Retazce vystupujú v uzávierkach", true},
    {"Patička dokladu", "Edit_e_peta", eeprom::kEdit_e_peta, kReceiptsAndClosings, false},
};

}  // namespace

TextDokladPage::TextDokladPage(PageHost& host, QWidget* parent)
    : TextSubPage(host, eeprom::kTextyVDokladeRange, {"BtnStrReload", "BtnStrSave", "BtnStrDefault"},
                  /*saveNeedsExpert=*/false, parent) {
  auto* grid = new QGridLayout(this);
  int cell = 0;
  QGroupBox* footerGroup = nullptr;
  // Memos fill a two-column grid row by row: the fifth lands in row 2, column 0, leaving cell 5
  // (row 2, column 1) for the buttons.
  for (const Memo& m : kMemos) {
    const QString caption = QString::fromUtf8(m.caption);
    QGroupBox* group = MakeGroup(caption, this);
    QPlainTextEdit* memo = MakeMemo(QString::fromLatin1(m.name), caption, group);
    memo->setToolTip(QString::fromUtf8(m.tip));
    auto* box = new QVBoxLayout(group);
    box->addWidget(memo);
    bind(memo, m.field);
    if (m.isProtected) protect(memo);
    grid->addWidget(group, cell / 2, cell % 2);
    ++cell;
    // Overwritten on each pass, so after the loop these hold the last memo, Patička dokladu; the
    // underline row depends on it staying last in kMemos.
    footer_ = memo;
    footerGroup = group;
  }

  // The underline row inside "Patička dokladu".
  symbol_ = MakeLineEdit(QStringLiteral("Edit_e_symbol_peta"), 1, footerGroup);
  symbol_->setText(QStringLiteral("-"));
  symbol_->setAlignment(Qt::AlignCenter);
  // Length is limited to three digits here; ParseUnderlineLength still refuses values above 255.
  length_ = MakeLineEdit(QStringLiteral("Edit_e_long_underline_peta"), 3, footerGroup);
  length_->setInputMask(QStringLiteral("000"));
  length_->setAlignment(Qt::AlignRight);
  // Widths follow the font's M advance: room for two characters plus padding for the symbol, three
  // for the length.
  const int charWidth = fontMetrics().horizontalAdvance(QLatin1Char('M'));
  symbol_->setFixedWidth(charWidth * 2 + 8);
  length_->setFixedWidth(charWidth * 3 + 12);
  auto* caption = new QLabel(QStringLiteral("Podčiarknutie"), footerGroup);
  caption->setBuddy(symbol_);
  auto* times = new QLabel(QStringLiteral("X"), footerGroup);
  times->setBuddy(length_);
  length_->setAccessibleName(QStringLiteral("Podčiarknutie X"));
  sequences_ = new QComboBox(footerGroup);
  sequences_->setObjectName(QStringLiteral("zComboBox"));
  sequences_->setMinimumContentsLength(12);
  add_ = MakeButton(QStringLiteral("Pridaj"), QStringLiteral("BtnAddSequence"), footerGroup);
  sequences_->setAccessibleName(QStringLiteral("Pridaj"));
  auto* underline = new QHBoxLayout;
  underline->addWidget(caption);
  underline->addWidget(symbol_);
  underline->addWidget(times);
  underline->addWidget(length_);
  underline->addSpacing(12);
  underline->addWidget(sequences_, 1);
  underline->addWidget(add_);
  // Relies on the group's layout being the QVBoxLayout made in the loop for the footer memo.
  static_cast<QVBoxLayout*>(footerGroup->layout())->addLayout(underline);
  watch(symbol_);
  watch(length_);
  connect(add_, &QPushButton::clicked, this, &TextDokladPage::BtnAddSequenceClick);
  LoadPrintSequences();
  // The lambda refers to host, which must outlive the page.
  EnableAddWhenSequenceChosen(sequences_, add_, [&host](int index) { return host.PrintSequenceAt(index); });

  auto* buttons = new QVBoxLayout;
  buttons->addStretch(1);
  buttons->addLayout(buttonRow());
  grid->addLayout(buttons, cell / 2, cell % 2);
}

void TextDokladPage::LoadPrintSequences() {
  sequences_->clear();
  sequences_->addItems(host().PrintSequenceNames());
  // An empty list leaves no selection, so currentIndex is -1 and BtnAddSequenceClick returns at
  // once.
  if (sequences_->count() > 0) sequences_->setCurrentIndex(0);
}

void TextDokladPage::BtnAddSequenceClick() {
  const int index = sequences_->currentIndex();
  if (index < 0) return;
  const QString sequence = host().PrintSequenceAt(index);
  // An empty sequence changes nothing.
  if (sequence.isEmpty()) return;
  // Directly after the last character: no separator, no new line.
  footer_->setPlainText(footer_->toPlainText() + sequence);
  footer_->moveCursor(QTextCursor::End);
}

void TextDokladPage::decodeExtra() {
  const MemoryImage& image = *services().eeprom;
  // A symbol byte that cannot be read is shown as an empty field.
  symbol_->setText(fromBytes(texty::DecodeUnderlineSymbol(image)));
  // Shown right-aligned by "%3d", e.g. 40 as " 40"; ParseUnderlineLength trims those spaces again.
  length_->setText(QString::fromStdString(texty::FormatUnderlineLength(image)));
}

bool TextDokladPage::encodeExtra() {
  MemoryImage& image = *services().eeprom;
  // The symbol is stored as its code-page-1250 byte, never recoded.
  const std::optional<std::string> symbol = toBytes(symbol_->text());
  // A symbol with no byte form fails encodeExtra before anything is written.
  if (!symbol) return false;
  // EncodeUnderlineSymbol keeps only a one-byte symbol; an empty or longer text is passed on as
  // empty.
  texty::EncodeUnderlineSymbol(image, *symbol);
  const std::optional<uint8_t> length = texty::ParseUnderlineLength(length_->text().toStdString());
  // A blank, non-numeric or over-255 length fails here, after the symbol was already put into the
  // image.
  if (!length) return false;
  return eeprom::WriteU8(image, eeprom::kEdit_e_long_underline_peta, *length);
}
