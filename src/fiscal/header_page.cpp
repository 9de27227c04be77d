/*
 * Edits two headers: the fiscal header, kept in the fiscal-memory image and read and written
 * through services().readProm and PromRecordWrite, and a supplemental header with its underline
 * symbol, underline length and printer init, kept in the EEPROM image. Each side stamps the
 * owner's connection count when it reads, and its save buttons and saves only work while that
 * stamp matches the current connection. Edited flags and byte copies taken at read time decide
 * what a save sends: untouched records go back byte for byte, edited ones are packed again from
 * the memo. The fiscal header's unsaved flag outlives a supplemental save, and Leave reports it
 * separately.
 */
#include "fiscal/header_page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTextDocument>
#include <QVBoxLayout>
#include <vector>

#include "editors/page_widgets.h"
#include "fiscal/header_text_file.h"
#include "fiscal/prom_write_questions.h"
#include "link/link_controls.h"
#include "link/link_owner.h"
#include "link/link_flags.h"
#include "model/eeprom_map.h"
#include "model/prom_layout.h"
#include "model/text_packing.h"
#include "transfer/device_services.h"
#include "transfer/dialogs.h"
#include "transfer/prom_record_write.h"
#include "transfer/show_message_thread.h"

namespace {

// Shown when the printer init cannot be converted or packed; by then the header range has already
// been written.
const char* const kPrnInitErrorText = "Nesprávny príkaz !eprn";
const char* const kCannotOpenText = "! Nemôžem otvoriť daný soubor !";
const char* const kNotSavedText = "! Súbor neuložený !";
// Only a typing limit: SetFieldText widens it when the module's stored init is longer.
constexpr int kPrnInitTypingLimit = 100;

// The memo's text as typed: toPlainText() would turn non-breaking spaces
// (a letter in the module's code page) into blanks.
QString MemoText(const QPlainTextEdit* memo) {
  // toRawText separates blocks with Unicode paragraph separators; turning them and line separators
  // into '\n' lets section() at the question and the packers see plain line breaks.
  QString text = memo->document()->toRawText();
  text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
  text.replace(QChar::LineSeparator, QLatin1Char('\n'));
  return text;
}

// Fills a field without counting it as the user's edit.
void SetFieldText(QLineEdit* edit, const QString& text, int typingLimit) {
  // The limit is for typing; what the module holds is shown whole.
  edit->setMaxLength(std::max<int>(typingLimit, static_cast<int>(text.size())));
  edit->setText(text);
}

}  // namespace

HeaderPage::HeaderPage(PageHost& host, QWidget* parent) : EditorPage(host, parent) {
  setObjectName(QStringLiteral("TabSheetHeader"));
  auto* top = new QHBoxLayout;
  top->addWidget(buildFiscalGroup(), 1);
  top->addWidget(buildSupplementalGroup(), 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top, 1);
  layout->addWidget(buildLogoGroup());

  // Only the supplemental header's buttons go to the shared handling; the fiscal header's reload
  // and save are connected just below to their own handlers.
  setButtons(BtnHeadReload, BtnHeadSave, nullptr);
  connect(BtnReload_p_head, &QPushButton::clicked, this, [this] { BtnReload_p_headClick(); });
  connect(BtnSave_p_head, &QPushButton::clicked, this, [this] { BtnSave_p_headClick(); });
  connect(fiscalLoadFileBtn_, &QPushButton::clicked, this, [this] { loadFiscalHeaderFile(); });
  connect(fiscalSaveFileBtn_, &QPushButton::clicked, this, [this] { saveFiscalHeaderFile(); });
  connect(supplementalLoadFileBtn_, &QPushButton::clicked, this, [this] { loadSupplementalHeaderFile(); });
  connect(supplementalSaveFileBtn_, &QPushButton::clicked, this, [this] { saveSupplementalHeaderFile(); });
  connect(BtnAddHeadSeqProm, &QPushButton::clicked, this, [this] { BtnAddHeadSeqPromClick(); });
  connect(BtnAddHeadSeq, &QPushButton::clicked, this, [this] { BtnAddHeadSeqClick(); });

  watch(Edit_p_head);
  watch(Edit_e_head);
  watch(Edit_e_symbol_head);
  watch(Edit_e_long_underline_head);
  // Which records the user touched since they were read (the rest go back as read).
  connect(Edit_p_head, &QPlainTextEdit::textChanged, this, [this] {
    // pHeadEdited_ is also set by fillFiscalMemo's own setPlainText; readFiscalHeader clears it
    // again after a refill. pHeadUnsaved_ is set only outside a fill, so typing, an added sequence
    // or a loaded file counts.
    pHeadEdited_ = true;
    if (!filling_) pHeadUnsaved_ = true;
  });
  // Edit_e_head has two handlers: one marks the record for packing on save, the other (eChanged_)
  // feeds the leave prompt, as do the symbol and underline fields.
  connect(Edit_e_head, &QPlainTextEdit::textChanged, this, [this] { eHeadEdited_ = true; });
  for (QLineEdit* e : {Edit_e_symbol_head, Edit_e_long_underline_head})
    connect(e, &QLineEdit::textChanged, this, [this] { eChanged_ = true; });
  connect(Edit_e_head, &QPlainTextEdit::textChanged, this, [this] { eChanged_ = true; });
  // A printer-init edit only decides whether the init is packed again; it does not set eChanged_.
  connect(Edit_e_prn_init, &QLineEdit::textChanged, this, [this] { prnInitEdited_ = true; });

  for (QComboBox* box : {fiscalSequences_, supplementalSequences_}) {
    // Both combos get the host's sequence names; the first one is chosen when there is any.
    box->addItems(host.PrintSequenceNames());
    if (box->count() > 0) box->setCurrentIndex(0);
  }
  const auto sequenceAt = [&host](int index) { return host.PrintSequenceAt(index); };
  EnableAddWhenSequenceChosen(fiscalSequences_, BtnAddHeadSeqProm, sequenceAt);
  EnableAddWhenSequenceChosen(supplementalSequences_, BtnAddHeadSeq, sequenceAt);
}

QGroupBox* HeaderPage::buildFiscalGroup() {
  QGroupBox* g = MakeGroup(QStringLiteral("Hlavička uložená vo fiskálnej pamäti"), this);
  Edit_p_head = MakeMemo(QStringLiteral("Edit_p_head"), g->title(), g);
  // Wide enough for 42 'M' characters.
  Edit_p_head->setMinimumWidth(Edit_p_head->fontMetrics().horizontalAdvance(QString(42, QLatin1Char('M'))));

  lbl_p_head = new QLabel(QStringLiteral("0/0"), g);
  lbl_p_head->setObjectName(QStringLiteral("lbl_p_head"));
  lbl_p_head->setAccessibleDescription(g->title());
  // setCounter keeps the label's accessible name equal to its text.
  setCounter(lbl_p_head->text());

  fiscalSequences_ = new QComboBox(g);
  fiscalSequences_->setObjectName(QStringLiteral("zComboBoxHeadProm"));
  fiscalSequences_->setAccessibleName(QStringLiteral("Pridaj"));
  fiscalSequences_->setMinimumContentsLength(12);
  BtnAddHeadSeqProm = MakeButton(QStringLiteral("Pridaj"), QStringLiteral("BtnAddHeadSeqProm"), g);

  fiscalLoadFileBtn_ = MakeButton(QStringLiteral("Načítaj z"), QStringLiteral("btn1"), g);
  fiscalSaveFileBtn_ = MakeButton(QStringLiteral("Ulož ako"), QStringLiteral("btn5"), g);
  // Its own rule: the fiscal header read on this connection (the page's read of the
  // supplemental header says nothing about the fiscal memory).
  const PageButtons fm = MakePageButtons(host(), g, QStringLiteral("BtnReload_p_head"),
                                         QStringLiteral("BtnSave_p_head"), {},
                                         [this] { return fiscalHeaderReadOnThisConnection(); });
  BtnReload_p_head = fm.reload;
  BtnSave_p_head = fm.save;

  auto* sequences = new QHBoxLayout;
  sequences->addWidget(fiscalSequences_, 1);
  sequences->addWidget(BtnAddHeadSeqProm);
  sequences->addSpacing(12);
  sequences->addWidget(lbl_p_head);
  auto* buttons = new QHBoxLayout;
  for (QPushButton* b : {fiscalLoadFileBtn_, BtnReload_p_head, BtnSave_p_head, fiscalSaveFileBtn_})
    buttons->addWidget(b);
  buttons->addStretch(1);

  auto* layout = new QVBoxLayout(g);
  layout->addWidget(Edit_p_head, 1);
  layout->addLayout(sequences);
  layout->addLayout(buttons);
  return g;
}

QGroupBox* HeaderPage::buildSupplementalGroup() {
  QGroupBox* g = MakeGroup(QStringLiteral("Doplňujúca hlavička"), this);
  Edit_e_head = MakeMemo(QStringLiteral("Edit_e_head"), g->title(), g);
  Edit_e_head->setMinimumWidth(Edit_e_head->fontMetrics().horizontalAdvance(QString(42, QLatin1Char('M'))));

  const int charWidth = fontMetrics().horizontalAdvance(QLatin1Char('M'));
  Edit_e_symbol_head = MakeLineEdit(QStringLiteral("Edit_e_symbol_head"), 1, g);
  Edit_e_symbol_head->setAlignment(Qt::AlignCenter);
  // A one-character field: two character widths plus a margin.
  Edit_e_symbol_head->setFixedWidth(charWidth * 2 + 8);
  Edit_e_symbol_head->setAccessibleName(QStringLiteral("Podčiarknutie"));
  Edit_e_long_underline_head = MakeLineEdit(QStringLiteral("Edit_e_long_underline_head"), 3, g);
  Edit_e_long_underline_head->setAlignment(Qt::AlignRight);
  Edit_e_long_underline_head->setFixedWidth(charWidth * 3 + 12);
  // At most three digits or blanks; an empty field passes the validator too.
  Edit_e_long_underline_head->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[ 0-9]{0,3}")), g));
  Edit_e_long_underline_head->setAccessibleName(QStringLiteral("Podčiarknutie X"));
  auto* underlineCaption = new QLabel(QStringLiteral("Podčiarknutie"), g);
  underlineCaption->setBuddy(Edit_e_symbol_head);
  auto* times = new QLabel(QStringLiteral("X"), g);
  times->setBuddy(Edit_e_long_underline_head);

  Edit_e_prn_init = MakeLineEdit(QStringLiteral("Edit_e_prn_init"), kPrnInitTypingLimit, g);
  auto* prnCaption = new QLabel(QStringLiteral("Inicializácia tlačiarne:"), g);
  prnCaption->setBuddy(Edit_e_prn_init);
  Edit_e_prn_init->setAccessibleName(prnCaption->text());

  supplementalSequences_ = new QComboBox(g);
  supplementalSequences_->setObjectName(QStringLiteral("zComboBoxHead"));
  supplementalSequences_->setAccessibleName(QStringLiteral("Pridaj"));
  supplementalSequences_->setMinimumContentsLength(12);
  BtnAddHeadSeq = MakeButton(QStringLiteral("Pridaj"), QStringLiteral("BtnAddHeadSeq"), g);

  supplementalLoadFileBtn_ = MakeButton(QStringLiteral("Načítaj z"), QStringLiteral("BitBtn5"), g);
  supplementalSaveFileBtn_ = MakeButton(QStringLiteral("Ulož ako"), QStringLiteral("BitBtn8"), g);
  const PageButtons fm =
      MakePageButtons(host(), g, QStringLiteral("BtnHeadReload"), QStringLiteral("BtnHeadSave"), {},
                      [this] { return eepromReadOk(); });
  BtnHeadReload = fm.reload;
  BtnHeadSave = fm.save;

  auto* underline = new QHBoxLayout;
  underline->addWidget(underlineCaption);
  underline->addWidget(Edit_e_symbol_head);
  underline->addWidget(times);
  underline->addWidget(Edit_e_long_underline_head);
  underline->addSpacing(12);
  underline->addWidget(supplementalSequences_, 1);
  underline->addWidget(BtnAddHeadSeq);
  auto* prn = new QHBoxLayout;
  prn->addWidget(prnCaption);
  prn->addWidget(Edit_e_prn_init, 1);
  auto* buttons = new QHBoxLayout;
  for (QPushButton* b : {supplementalLoadFileBtn_, BtnHeadReload, BtnHeadSave, supplementalSaveFileBtn_})
    buttons->addWidget(b);
  buttons->addStretch(1);

  auto* layout = new QVBoxLayout(g);
  layout->addWidget(Edit_e_head, 1);
  layout->addLayout(underline);
  layout->addLayout(prn);
  layout->addLayout(buttons);
  return g;
}

void HeaderPage::setCounter(const QString& text) {
  lbl_p_head->setText(text);
  lbl_p_head->setAccessibleName(text);
}

// Zero means no successful read. A read taken while Connections() had another value no longer
// counts, so saving waits for a fresh read.
bool HeaderPage::eepromReadOk() const {
  return eepromConnection_ != 0 &&
         services().owner->Connections() == eepromConnection_;
}

void HeaderPage::setEepromRead(bool ok) {
  // For example, a successful read while Connections() is 3 stores 3; a failed read, or no owner,
  // stores 0 and disables the buttons below.
  eepromConnection_ = ok && services().owner ? services().owner->Connections() : 0;
  // The link controls were switched on before the read; these wait for it.
  const bool on = eepromReadOk() && connected();
  // The logo group's save and remove buttons follow the same EEPROM read rule.
  for (QPushButton* b : {BtnHeadSave, BtnGrHeadSave, BtnGrHeadOdstranit}) b->setEnabled(on);
}

void HeaderPage::PageShown() { TabSheetHeaderShow(); }

void HeaderPage::ReloadVisible() {
  // Both sides are read: the fiscal header keeps the user's unsaved typing, then the supplemental
  // header is reloaded.
  readFiscalHeader(/*keepEdit=*/true);
  BtnHeadReloadClick();
}

void HeaderPage::TabSheetHeaderShow() {
  readFiscalHeader(/*keepEdit=*/true);
  EditorPage::PageShown();  // BtnHeadReloadClick, again once the link is free if it is busy now
}

bool HeaderPage::fiscalHeaderReadOnThisConnection() const {
  // Unlike eepromReadOk, this also requires a live connection.
  return pHeadConnection_ != 0 && connected() &&
         services().owner->Connections() == pHeadConnection_;
}

void HeaderPage::fillFiscalMemo(const QString& text) {
  // filling_ stops the textChanged handler from taking this refill for the user's edit; the
  // unsaved flag is then cleared, because the memo matches the module.
  filling_ = true;
  Edit_p_head->setPlainText(text);
  filling_ = false;
  pHeadUnsaved_ = false;
}

void HeaderPage::BtnReload_p_headClick() { readFiscalHeader(/*keepEdit=*/false); }

// keepEdit is true on show and on ReloadVisible, where unsaved typing survives; the reload button
// passes false and always replaces the memo.
void HeaderPage::readFiscalHeader(bool keepEdit) {
  if (!connected()) return;
  if (!readRangeWith(services().readProm, prom::kHeaderRange.first, prom::kHeaderRange.last)) return;
  const MemoryImage& p = *services().prom;
  const std::optional<std::string> counter = header::FiscalHeaderCounter(p, services().freeCellValue);
  // The slot's state is known on this connection now, whatever it is.
  pHeadConnection_ = services().owner ? services().owner->Connections() : 0;
  // Neither valid nor free: the slot cannot be written (a save says so); what the memo shows stays.
  if (!counter) {
    pHeadCopy_.forget();
    return;
  }
  setCounter(QString::fromStdString(*counter));
  // The memo is only left alone when the caller asks for that and the user has typed since the
  // last fill.
  const bool keep = keepEdit && pHeadUnsaved_;
  // A valid record is decoded and its bytes are kept for an unchanged save; a free slot shows an
  // empty memo and keeps no copy, so a save packs whatever is typed.
  if (p[prom::kP_head] == prom::MarkerValid) {
    if (!keep) fillFiscalMemo(memoFromDevice(header::FiscalHeaderText(p)));
    pHeadCopy_.take(p);
  } else {
    if (!keep) fillFiscalMemo(QString());
    pHeadCopy_.forget();
  }
  // When the typing was kept, pHeadEdited_ stays set, so the next save packs the memo and does not
  // send the read bytes.
  if (!keep) pHeadEdited_ = false;
  // The save button waited for this read; the window's rule decides it again.
  if (services().controls) services().controls->EnableLinkControls();
}

bool HeaderPage::askFiscalHeaderWrite(bool overValid) {
  // Only the memo's first line goes into the confirmation text.
  const QString firstLine = MemoText(Edit_p_head).section(QLatin1Char('\n'), 0, 0);
  const std::string text = FiscalHeaderWriteQuestion(firstLine.toStdString(), overValid);
  return services().dialogs->message(DialogIcon::Question, std::string(), text,
                                     kYes | kNo | DefaultIs(kNo)) == kYes;
}

void HeaderPage::BtnSave_p_headClick() {
  if (!connected()) return;
  // Never the bytes of a header read from another module, or from none.
  if (!fiscalHeaderReadOnThisConnection()) {
    pHeadCopy_.forget();
    return;
  }
  // Packed before anything is read: a malformed escape ends the action with nothing sent.
  const bool asRead = !pHeadEdited_ && pHeadCopy_.taken();
  std::optional<std::string> text;
  if (!asRead) {
    text = memoToDevice(MemoText(Edit_p_head));
    // A scratch record of the slot's size, used only to test that the text packs; the real packing
    // happens in fill.
    std::vector<uint8_t> trial(prom::kHeadTextSize);
    if (!text) {
      badCommand();
      return;
    }
    if (!TextToEtxRecord(*text, trial)) {  // a malformed escape, or more than the record holds
      refusePacking(*text, trial.size());
      return;
    }
  }
  PromRecordSpec record;
  record.first = prom::kHeaderRange.first;
  record.last = prom::kHeaderRange.last;
  record.compareFirst = prom::kP_head;
  record.compareCount = prom::kHeaderCompareCount;
  // Called by PromRecordWrite on its image; it captures asRead and text by reference, so it must
  // not outlive this call.
  record.fill = [&](MemoryImage& p) {
    if (asRead) {
      pHeadCopy_.restore(p);
    } else {
      header::PackFiscalHeader(p, *text);
    }
  };
  // confirm learns whether a valid record would be overwritten; retry runs this whole click again,
  // with its connection check.
  record.confirm = [this](bool overValid) { return askFiscalHeaderWrite(overValid); };
  record.retry = [this] { BtnSave_p_headClick(); };
  const PromRecordResult result = PromRecordWrite(services(), record);
  // The slot as the module holds it now (the write read it back).
  const MemoryImage& p = *services().prom;
  // The counter follows the module's slot even when nothing was written.
  if (const auto counter = header::FiscalHeaderCounter(p, services().freeCellValue))
    setCounter(QString::fromStdString(*counter));
  if (result != PromRecordResult::Written) return;  // said in a box; the module logs no change
  // After a write the written bytes become the copy, so an untouched save later sends them
  // unchanged; the module is then told the header changed.
  pHeadCopy_.take(p);
  pHeadEdited_ = false;
  pHeadUnsaved_ = false;
  sendHeaderChanged();
  clearChanged();
}

void HeaderPage::sendHeaderChanged() { sendCommand(std::string(header::kHeaderChangedCommand)); }

void HeaderPage::BtnHeadReloadClick() {
  if (!connected()) return;
  // Both ranges must read; when the first fails the second is not tried, and setEepromRead(false)
  // disables saving.
  const bool ok = readRange(eeprom::kHlavickaReadRange.first, eeprom::kHlavickaReadRange.last) &&
                  readRange(eeprom::kPrnInitRange.first, eeprom::kPrnInitRange.last);
  setEepromRead(ok);
  if (!ok) return;
  const MemoryImage& e = *services().eeprom;
  const header::SupplementalHeader h = header::DecodeSupplementalHeader(e);
  Edit_e_head->setPlainText(memoFromDevice(h.text));
  SetFieldText(Edit_e_prn_init, fromBytes(h.printerInit), kPrnInitTypingLimit);
  // The logo check box is only set when the decoder returns a value for it.
  if (h.printLogo) Check_e_gr_head->setChecked(*h.printLogo);
  Edit_e_symbol_head->setText(fromBytes(h.symbol));
  Edit_e_long_underline_head->setText(QString::fromStdString(h.underline));
  // The copies let a save restore these exact bytes for any record the user did not touch.
  eHeadCopy_.take(e);
  prnInitCopy_.take(e);
  eHeadEdited_ = prnInitEdited_ = false;
  eChanged_ = false;
  clearChanged();
}

void HeaderPage::BtnHeadSaveClick() {
  if (!eepromReadOk()) return;
  MemoryImage& e = *services().eeprom;
  // A printer init too long for its record is refused before the header part
  // goes out, like everything else that does not fit.
  std::optional<std::string> init;
  // The init is converted and measured before the header is written. With a width of 20, a packed
  // length of 20 is refused and 19 passes.
  if (prnInitEdited_ || !prnInitCopy_.taken()) {
    init = toBytes(Edit_e_prn_init->text());
    const std::optional<size_t> stored = init ? PackedLength(*init) : std::nullopt;
    if (stored && *stored >= eeprom::kEdit_e_prn_init.width) {
      refusePacking(*init, eeprom::kEdit_e_prn_init.width);
      return;
    }
  }
  // When the memo was edited, restore is not called at all; when it was not, restore is tried, and
  // a failed restore also packs the memo.
  if (eHeadEdited_ || !eHeadCopy_.restore(e)) {
    const std::optional<std::string> text = memoToDevice(MemoText(Edit_e_head));
    if (!text) {
      badCommand();
      return;
    }
    if (!header::PackSupplementalText(e, *text)) {
      refusePacking(*text, eeprom::kEdit_e_head.width);
      return;
    }
  }
  const std::optional<std::string> symbol = toBytes(Edit_e_symbol_head->text());
  if (!symbol) {
    badCommand();
    return;
  }
  // The symbol and the underline length are always stored from their fields, edited or not.
  header::StoreUnderlineSymbol(e, *symbol);
  if (!header::StoreUnderlineLength(e, Edit_e_long_underline_head->text().toStdString())) {
    badCommand();
    return;
  }
  // The header goes out first; if its write fails the printer init is not tried, and if the init
  // fails afterwards the header stays written.
  if (!writeAndWait(eeprom::kHlavickaWriteRange.first, eeprom::kHlavickaWriteRange.last)) return;

  if (prnInitEdited_ || !prnInitCopy_.restore(e)) {
    // Printer bytes: never converted between code pages.
    if (!init) init = toBytes(Edit_e_prn_init->text());
    if (!init || !header::PackPrinterInit(e, *init)) {
      services().messages->ShowError(kPrnInitErrorText);
      return;
    }
  }
  if (!writeAndWait(eeprom::kPrnInitRange.first, eeprom::kPrnInitRange.last)) return;
  // The module holds what the page shows now: leaving must not offer to
  // write it all again. An unsaved fiscal-header edit keeps the flag.
  eHeadCopy_.take(e);
  prnInitCopy_.take(e);
  eHeadEdited_ = prnInitEdited_ = false;
  eChanged_ = false;
  // A fiscal header still waiting for its own save keeps the page marked as changed.
  if (!pHeadUnsaved_) clearChanged();
}

void HeaderPage::Leave() {
  cancelDeferredReload();
  Dialogs& dialogs = *services().dialogs;
  const char* const fiscalKept =
      "Úprava hlavičky pre fiskálnu pamäť sa neuloží; zostáva na stránke „Hlavička“ "
      "a do FM ju zapíše jej tlačidlo „Zapíš do FM“.";
  // Yes runs Save for the supplemental side; the text tells the user that a fiscal-header edit is
  // not included. With only a fiscal edit pending, an information box says so.
  if (eChanged_ && leavePromptDue()) {
    std::string text = std::string(kUnsavedPromptText) + "\nUloží sa doplňujúca hlavička.";
    if (pHeadUnsaved_) text += std::string("\n") + fiscalKept;
    if (dialogs.message(DialogIcon::Warning, std::string(), text, kYes | kIgnore) == kYes) Save();
  } else if (pHeadUnsaved_) {
    dialogs.message(DialogIcon::Information, std::string(), fiscalKept, kOk);
  }
  // The host's length text is emptied on every leave.
  host().SetLengthText(QString());
}

void HeaderPage::appendSequence(QComboBox* box, QPlainTextEdit* memo) {
  const int index = box->currentIndex();
  // -1 means no item chosen; an empty sequence adds nothing.
  if (index < 0) return;
  const QString sequence = host().PrintSequenceAt(index);
  if (sequence.isEmpty()) return;
  // Directly after the last character: no separator, no new line.
  memo->setPlainText(MemoText(memo) + sequence);
  memo->moveCursor(QTextCursor::End);
}

void HeaderPage::BtnAddHeadSeqPromClick() { appendSequence(fiscalSequences_, Edit_p_head); }
void HeaderPage::BtnAddHeadSeqClick() { appendSequence(supplementalSequences_, Edit_e_head); }

void HeaderPage::loadTextFile(QPlainTextEdit* memo) {
  Dialogs& dialogs = *services().dialogs;
  FileDialogRequest request;  // any file, no filter
  request.mustExist = true;
  request.kind = "header_text";
  const std::optional<std::string> path = dialogs.openFile(request);
  if (!path) return;
  bool tooLarge = false;
  // tooLarge tells an oversized file apart from one that could not be read, for the error text.
  const std::optional<std::string> bytes = ReadHeaderFile(*path, &tooLarge);
  if (!bytes) {
    dialogs.message(DialogIcon::Error, std::string(), tooLarge ? HeaderFileTooLargeText() : kCannotOpenText,
                    kAbort);
    return;
  }
  // The loaded text replaces the memo whole, which marks it as edited.
  memo->setPlainText(QString::fromStdString(HeaderFileToMemo(*bytes)));
}

void HeaderPage::saveTextFile(QPlainTextEdit* memo) {
  Dialogs& dialogs = *services().dialogs;
  FileDialogRequest request;
  request.mustExist = false;
  request.kind = "header_text";
  const std::optional<std::string> path = dialogs.saveFile(request);
  if (!path) return;
  const std::optional<std::string> bytes = MemoToHeaderFile(MemoText(memo).toStdString());
  // A text that cannot be converted and a file that cannot be written get the same message.
  if (!bytes || !WriteHeaderFile(*path, *bytes))
    dialogs.message(DialogIcon::Error, std::string(), kNotSavedText, kAbort);
}
