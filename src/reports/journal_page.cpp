/*
 * Builds and drives the "El. páska" page: a header group with number search, index stepping and
 * value labels, the document text box, and the list panel side by side in a splitter. Each handler
 * builds a JournalHeaderJob or JournalTextJob with feedback routed to the message thread and runs
 * it as a cancellable job. On success it stores the header in header_, writes its index into
 * EditHdrsBBaseAddr and shows its fields. That index box is the page's cursor: reload, previous
 * and next all read it back, and the stepping and print buttons are enabled from header_ and that
 * index.
 */
#include "reports/journal_page.h"

#include <QCheckBox>
#include <QFontDatabase>
#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>
#include <QTabBar>
#include <QVBoxLayout>
#include <algorithm>
#include <limits>

#include "editors/page_widgets.h"
#include "model/cp1250_text.h"
#include "reports/journal_header_job.h"
#include "reports/journal_text_job.h"
#include "reports/journal_list_panel.h"
#include "reports/journal_rows_model.h"
#include "service/journal_cache_store.h"
#include "reports/journal_print.h"
#include "reports/journal_text.h"
#include "transfer/command_exchange.h"
#include "transfer/device_services.h"
#include "transfer/show_message_thread.h"
#include "transfer/transfer_direction.h"
#include "transfer/transfer_texts.h"

namespace {

constexpr int kUpDownMax = 1600;

// Typing takes any document number; the arrows step within 0 ... 1600.
class DocumentNumberBox : public QSpinBox {
 public:
  explicit DocumentNumberBox(QWidget* parent) : QSpinBox(parent) {
    setRange(0, std::numeric_limits<int>::max());
  }
  void stepBy(int steps) override {
    // The sum is clamped, so a typed 5000 steps to 1600 with either arrow, not to 4999 or 5001.
    setValue(std::clamp(value() + steps, 0, kUpDownMax));
  }

 protected:
  StepEnabled stepEnabled() const override {
    StepEnabled e = StepNone;
    if (value() > 0) e |= StepDownEnabled;
    // Up is disabled at or above 1600, so a typed value past the cap can only step down.
    if (value() < kUpDownMax) e |= StepUpEnabled;
    return e;
  }
};

// A value label: what it shows is its accessible name; the caption describes it.
QLabel* ValueLabel(const char* name, QLabel* caption, QWidget* parent) {
  auto* value = new QLabel(parent);
  value->setObjectName(QString::fromLatin1(name));
  value->setTextInteractionFlags(Qt::TextSelectableByMouse);
  value->setMinimumWidth(110);
  // The caption describes the value for screen readers, while SetValue keeps the accessible name
  // equal to the shown text.
  value->setAccessibleDescription(caption->text());
  caption->setBuddy(value);
  return value;
}

void SetValue(QLabel* label, const QString& text) {
  label->setText(text);
  label->setAccessibleName(text);
}

}  // namespace

JournalPage::JournalPage(PageHost& host, QWidget* parent) : EditorPage(host, parent) {
  setObjectName(QStringLiteral("TabSheetElPaska"));

  EditHeadData = new QPlainTextEdit(this);
  EditHeadData->setObjectName(QStringLiteral("EditHeadData"));
  EditHeadData->setAccessibleName(QStringLiteral("Text dokladu"));
  EditHeadData->setReadOnly(true);
  EditHeadData->setLineWrapMode(QPlainTextEdit::NoWrap);
  EditHeadData->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  EditHeadData->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  EditHeadData->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));

  TabControlHeaders = new QTabBar(this);
  TabControlHeaders->setObjectName(QStringLiteral("TabControlHeaders"));
  TabControlHeaders->setShape(QTabBar::RoundedSouth);
  TabControlHeaders->setExpanding(false);
  TabControlHeaders->setDrawBase(false);
  TabControlHeaders->addTab(QStringLiteral("Doklad"));
  TabControlHeaders->setAccessibleName(QStringLiteral("Doklad"));
  connect(TabControlHeaders, &QTabBar::currentChanged, this, [this] { TabControlHeadersChange(); });

  // The cache folder is read once at construction. An empty folder makes the number search go
  // straight to the device.
  cacheFolder_ = JournalCacheFolder();
  list_ = new JournalListPanel(this);
  connect(list_->loadButton(), &QPushButton::clicked, this, [this] { BtnListLoadClick(); });
  connect(list_, &JournalListPanel::rowChosen, this, [this](int row) { ListRowChosen(row); });
  connect(list_->dateButton(), &QPushButton::clicked, this, [this] { BtnListDatesClick(); });
  connect(list_->exportButton(), &QPushButton::clicked, this, [this] { BtnListExportClick(); });
  connect(list_->csvButton(), &QPushButton::clicked, this, [this] { BtnListCsvClick(); });
  host.RegisterLinkControl(list_->loadButton());
  host.RegisterLinkControl(list_->dateButton());
  host.RegisterLinkControl(list_->exportButton());

  auto* headerSide = new QWidget(this);
  auto* headerColumn = new QVBoxLayout(headerSide);
  headerColumn->setContentsMargins(0, 0, 0, 0);
  headerColumn->addWidget(buildHeaderGroup());
  headerColumn->addWidget(EditHeadData, 1);
  // Equal stretch on both sides splits extra width evenly between the header side and the list.
  auto* split = new QSplitter(Qt::Horizontal, this);
  split->setObjectName(QStringLiteral("SplitHdrs"));
  split->setChildrenCollapsible(false);
  split->addWidget(headerSide);
  split->addWidget(list_);
  split->setStretchFactor(0, 1);
  split->setStretchFactor(1, 1);

  auto* column = new QVBoxLayout(this);
  column->addWidget(split, 1);
  column->addWidget(TabControlHeaders, 0, Qt::AlignLeft);

  connect(BtnHdrsBGet, &QPushButton::clicked, this, [this] { BtnHdrsBGetClick(); });
  connect(BtnHdrsBReload, &QPushButton::clicked, this, [this] { BtnHdrsBReloadClick(); });
  connect(BtnHdrsBSub, &QPushButton::clicked, this, [this] { BtnHdrsBSubClick(); });
  connect(BtnHdrsBAdd, &QPushButton::clicked, this, [this] { BtnHdrsBAddClick(); });
  connect(PrintPaskaBtn, &QPushButton::clicked, this, [this] { PrintPaskaBtnClick(); });

  host.RegisterLinkControl(BtnHdrsBGet);
  host.RegisterLinkControl(BtnHdrsBReload);
  // Printing before a header was loaded would ask for document 0 of 30 December 1899.
  host.RegisterLinkControl(PrintPaskaBtn, [this] { return header_.has_value(); });
  // These conditions are the same ones updateSteppingButtons applies after each header is shown.
  host.RegisterLinkControl(BtnHdrsBSub, [this] { return previousAllowed(); });
  host.RegisterLinkControl(BtnHdrsBAdd, [this] { return nextAllowed(); });
  // These stay disabled until a header is displayed.
  BtnHdrsBSub->setEnabled(false);
  BtnHdrsBAdd->setEnabled(false);
  PrintPaskaBtn->setEnabled(false);
}

QWidget* JournalPage::buildHeaderGroup() {
  group_ = MakeGroup(QStringLiteral("Hlavička dokladu"), this);
  group_->setObjectName(QStringLiteral("GroupHdrs"));

  EditHdrsBCislo = new DocumentNumberBox(group_);
  EditHdrsBCislo->setObjectName(QStringLiteral("EditHdrsBCislo"));
  EditHdrsBCislo->setMinimumWidth(100);
  auto* numberCaption = new QLabel(QStringLiteral("Číslo dokladu:"), group_);
  numberCaption->setBuddy(EditHdrsBCislo);
  EditHdrsBCislo->setAccessibleName(numberCaption->text());
  BtnHdrsBGet = MakeButton(QStringLiteral("Nájdi"), QStringLiteral("BtnHdrsBGet"), group_);

  EditHdrsBBaseAddr = new QLineEdit(QStringLiteral("0"), group_);
  EditHdrsBBaseAddr->setObjectName(QStringLiteral("EditHdrsBBaseAddr"));
  EditHdrsBBaseAddr->setReadOnly(true);
  EditHdrsBBaseAddr->setMaximumWidth(100);
  auto* indexCaption = new QLabel(QStringLiteral("Hlavička č.:"), group_);
  indexCaption->setBuddy(EditHdrsBBaseAddr);
  EditHdrsBBaseAddr->setAccessibleName(indexCaption->text());
  BtnHdrsBReload = MakeButton(QStringLiteral("Načítaj z tlačiarne"), QStringLiteral("BtnHdrsBReload"), group_);
  BtnHdrsBSub = MakeButton(QStringLiteral("<"), QStringLiteral("BtnHdrsBSub"), group_);
  BtnHdrsBSub->setAccessibleDescription(QStringLiteral("Predchádzajúca hlavička"));
  BtnHdrsBSub->setToolTip(BtnHdrsBSub->accessibleDescription());
  BtnHdrsBAdd = MakeButton(QStringLiteral(">"), QStringLiteral("BtnHdrsBAdd"), group_);
  BtnHdrsBAdd->setAccessibleDescription(QStringLiteral("Nasledujúca hlavička"));
  BtnHdrsBAdd->setToolTip(BtnHdrsBAdd->accessibleDescription());
  for (QPushButton* b : {BtnHdrsBSub, BtnHdrsBAdd}) b->setFixedWidth(36);

  auto* search = new QGridLayout;
  search->addWidget(numberCaption, 0, 0);
  search->addWidget(EditHdrsBCislo, 0, 1);
  search->addWidget(BtnHdrsBGet, 0, 2);
  search->addWidget(indexCaption, 1, 0);
  search->addWidget(EditHdrsBBaseAddr, 1, 1);
  search->addWidget(BtnHdrsBReload, 1, 2);
  auto* steps = new QHBoxLayout;
  steps->addWidget(BtnHdrsBSub);
  steps->addWidget(BtnHdrsBAdd);
  steps->addStretch();
  search->addLayout(steps, 2, 1, 1, 2);
  search->setColumnStretch(3, 1);

  auto* values = new QGridLayout;
  // Places each caption in grid column 2*col with its value beside it, so three pairs per row fill
  // columns 0 to 5 and column 6 takes the stretch.
  auto addValue = [&](int row, int col, const char* caption, const char* name, QLabel*& value) {
    auto* c = new QLabel(QString::fromUtf8(caption), group_);
    value = ValueLabel(name, c, group_);
    values->addWidget(c, row, col * 2);
    values->addWidget(value, row, col * 2 + 1);
  };
  addValue(0, 0, "Položka:", "LabelHdrsBCislo", LabelHdrsBCislo);
  addValue(1, 0, "Dátum:", "LabelHdrsBDatum", LabelHdrsBDatum);
  addValue(0, 1, "Adresa:", "LabelHdrsBAdresa", LabelHdrsBAdresa);
  addValue(1, 1, "Koncová adr.:", "LabelHdrsBAdresa_end", LabelHdrsBAdresa_end);
  addValue(0, 2, "Prvý doklad", "LabelHdrsBFirst_bl", LabelHdrsBFirst_bl);
  addValue(1, 2, "Poslední účet:", "LabelHdrsBLast_bl", LabelHdrsBLast_bl);
  values->setHorizontalSpacing(10);
  values->setColumnStretch(6, 1);

  PrintPaskaBtn = MakeButton(QStringLiteral("Tlač"), QStringLiteral("PrintPaskaBtn"), group_);
  CheckHdrs = new QCheckBox(QStringLiteral("Zobraziť text dokladu"), group_);
  CheckHdrs->setObjectName(QStringLiteral("CheckHdrs"));
  CheckHdrs->setAccessibleName(CheckHdrs->text());
  auto* actions = new QHBoxLayout;
  actions->addWidget(PrintPaskaBtn);
  actions->addSpacing(16);
  actions->addWidget(CheckHdrs);
  actions->addStretch();

  auto* box = new QVBoxLayout(group_);
  box->addLayout(search);
  box->addSpacing(6);
  box->addLayout(values);
  box->addSpacing(6);
  box->addLayout(actions);
  return group_;
}

// ---- Handlers ---------------------------------------------------------------------------------

void JournalPage::PageShown() { TabControlHeadersChange(); }

void JournalPage::TabControlHeadersChange() {
  EditHeadData->clear();
  EditHdrsBBaseAddr->setText(QStringLiteral("0"));
  BtnHdrsBSub->setEnabled(false);
  BtnHdrsBAdd->setEnabled(false);
  if (TabControlHeaders->currentIndex() == 0) group_->setTitle(QStringLiteral("Hlavička dokladu"));
  group_->setAccessibleName(group_->title());
  // With a link this reloads header 0, since the index box was just reset to "0".
  if (connected()) BtnHdrsBReloadClick();
}

void JournalPage::BtnHdrsBGetClick() {
  const int64_t m = EditHdrsBCislo->value();
  std::optional<JournalHeader> found;
  // Number 0 is never searched for; without a cache folder the search reads from record 0.
  if (m != 0 && !cacheFolder_.empty()) {
    found = searchWithCache(m);
  } else {
    // Index -1 selects the job's search mode. For number 0 the job returns false at once with no
    // message, so only the text box is cleared.
    JournalHeaderJob request(-1, m, feedback());
    // result() is read only after the job reports success; a cancelled or failed job leaves found
    // empty.
    if (runJournalJob(request.job())) found = request.result();
  }
  // On failure header_, the labels and the index box keep the previous header; only the text is
  // cleared.
  if (!found) {
    EditHeadData->clear();
    return;
  }
  header_ = found;
  showInfo(kJournalSearchDoneText);
  // The found record's index becomes the cursor that the stepping buttons start from.
  EditHdrsBBaseAddr->setText(QString::number(header_->recordIndex));
  displayHeader();
}

void JournalPage::BtnHdrsBReloadClick() {
  bool ok = false;
  const qlonglong n = EditHdrsBBaseAddr->text().toLongLong(&ok);
  if (!ok) return;
  loadHeader(n);
}

void JournalPage::BtnHdrsBSubClick() {
  bool ok = false;
  const qlonglong n = EditHdrsBBaseAddr->text().toLongLong(&ok);
  // Index 0 has no previous header, so nothing is read.
  if (ok && n > 0) loadHeader(n - 1);
}

void JournalPage::BtnHdrsBAddClick() {
  bool ok = false;
  const qlonglong n = EditHdrsBBaseAddr->text().toLongLong(&ok);
  // There is no upper bound here; stepping past the last record is prevented only by nextAllowed
  // disabling this button.
  if (ok) loadHeader(n + 1);
}

// Loads header n through the job in index mode, with the number unused. On failure nothing on the
// page changes and false is returned.
bool JournalPage::loadHeader(int64_t n) {
  JournalHeaderJob request(n, 0, feedback());
  if (!runJournalJob(request.job()) || !request.result()) return false;
  header_ = request.result();
  showInfo(kJournalSearchDoneText);
  // The index box changes only after a successful load, so a failed step leaves the cursor where
  // it was.
  EditHdrsBBaseAddr->setText(QString::number(n));
  displayHeader();
  return true;
}

void JournalPage::displayHeader() {
  // Requires header_ to hold a value; both callers set it just before.
  const JournalHeader& h = *header_;
  // The text on screen belongs to the header before: it goes, whatever the
  // text read that may follow does.
  EditHeadData->clear();
  SetValue(LabelHdrsBCislo, QString::number(h.number));
  SetValue(LabelHdrsBDatum, JournalDateText(h.date));
  SetValue(LabelHdrsBAdresa, QString::number(h.textStart));
  SetValue(LabelHdrsBAdresa_end, QString::number(h.textEnd));
  SetValue(LabelHdrsBFirst_bl, QString::number(h.firstDocument));
  SetValue(LabelHdrsBLast_bl, QString::number(h.lastAccount));
  updateSteppingButtons();
  // The text is read only while the box is ticked, which runs a second job for each header shown.
  if (CheckHdrs->isChecked()) readText();
}

void JournalPage::readText() {
  EditHeadData->clear();
  // A range that TextBlocksOf cannot build is reported as a read failure without any transfer.
  const std::optional<journal::TextBlocks> range = journal::TextBlocksOf(header_->textStart, header_->textEnd);
  if (!range) {
    showError(TransferFailureText(TransferDirection::Read));
    return;
  }
  JournalTextJob request(*range, recoding(), feedback());
  // A cancelled or failed read leaves the box empty, since it was cleared first.
  if (!runJournalJob(request.job())) return;
  if (const std::optional<std::string> text = request.result()) setText(*text);
}

void JournalPage::setText(const std::string& text) {
  // CR LF ends every line, the last one too; the box shows lines.
  QString shown = QString::fromStdString(Cp1250ToUtf8(text));
  // Turns CR LF into newlines and drops the final one so no blank line trails; "A\r\nB\r\n" shows
  // as the two lines A and B.
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  if (shown.endsWith(QLatin1Char('\n'))) shown.chop(1);
  EditHeadData->setPlainText(shown);
}

void JournalPage::PrintPaskaBtnClick() {
  bool ok = false;
  // Only checks that the index box holds a number; the value itself is not used.
  EditHdrsBBaseAddr->text().toLongLong(&ok);
  if (!ok || !header_) {
    badCommand();
    return;
  }
  // Nothing is read back: the page does not wait for the module's status byte.
  const std::optional<ExchangeAnswer> answer = exchange(SendOnly(JournalPrintCommand(header_->date, header_->number)));
  // An answer with WriteFailed status gets the print-failure text; no answer at all gets the
  // generic write error.
  if (answer && answer->ok())
    showInfo(kJournalPrintOkText);
  else if (answer && answer->status == ExchangeStatus::WriteFailed)
    showError(kJournalPrintFailedText);
  else
    showError(kWriteErrorText);
}

// ---- Helpers ----------------------------------------------------------------------------------

bool JournalPage::runJournalJob(PortJob job) { return runJob(std::move(job), /*cancellable=*/true); }

JournalFeedback JournalPage::feedback() const {
  // Built afresh for each job from the services' message thread; with none, the job reports
  // nothing.
  return JournalFeedback::Through(services().messages);
}

void JournalPage::showInfo(const std::string& text) const {
  services().messages->ShowInfo(text);
}

void JournalPage::showError(const std::string& text) const {
  services().messages->ShowError(text);
}

// ---- Enabling ---------------------------------------------------------------------------------

bool JournalPage::previousAllowed() const {
  // Index 0 is the first header, and any other shown index allows stepping back.
  return header_.has_value() && EditHdrsBBaseAddr->text() != QStringLiteral("0");
}

// Next stays off on the header that ends the journal, whoever enables the controls.
bool JournalPage::nextAllowed() const { return header_.has_value() && !header_->lastRecord; }

void JournalPage::updateSteppingButtons() {
  BtnHdrsBSub->setEnabled(previousAllowed());
  BtnHdrsBAdd->setEnabled(nextAllowed());
  // Print is enabled outright, since a header is now displayed.
  PrintPaskaBtn->setEnabled(true);
}
