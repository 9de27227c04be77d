/*
 * Builds the closings page: a calendar, a search group whose radio buttons choose the copy kind
 * and interval mode, a print button, and a read-only output box with its own report menu. The kind
 * and mode handlers only enable, mask and refill fields. Printing collects every control into
 * CopyRequestFields, lets BuildCopyRequest turn them into bytes or a refusal, and runs one
 * exchange with the module. The report menu either fetches a text reply into the output box or
 * sends a fixed command. The calendar's date feeds the Doklad and Denna requests and fills the Od
 * and Do date fields.
 */
#include "reports/closings_page.h"

#include <QAction>
#include <QButtonGroup>
#include <QCalendarWidget>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>
#include <memory>

#include "editors/page_widgets.h"
#include "model/clock.h"
#include "reports/report_jobs.h"
#include "transfer/device_services.h"
#include "transfer/dialogs.h"
#include "transfer/show_message_thread.h"

namespace {

// Title of every message box this page opens.
constexpr const char* kBoxTitle = "KR5100";
// In a Qt input mask 0 permits a digit without requiring it and 9 requires one, so a date field
// may still hold blanks shown as '_' while a number field needs all four digits; IntervalBound
// refuses a date with fewer than eight digits.
const QString kDateMask = QStringLiteral("00.00.0000;_");
const QString kNumberMask = QStringLiteral("9999;_");
constexpr int kShortFieldWidth = 56;

// Typed letters come out upper-case, as the module expects them.
class UpperCaseValidator : public QValidator {
 public:
  using QValidator::QValidator;
  // Upper-cases the whole text in place and accepts everything, so it changes case but restricts
  // nothing; 'a1' becomes 'A1'.
  State validate(QString& input, int&) const override {
    input = input.toUpper();
    return Acceptable;
  }
};

// The hint serves as both tooltip and accessible description, and the width is fixed whatever
// MakeLineEdit sets.
QLineEdit* shortField(const QString& name, const QString& accessibleName, const QString& hint, QWidget* parent) {
  QLineEdit* edit = MakeLineEdit(name, 4, parent);
  edit->setAccessibleName(accessibleName);
  edit->setAccessibleDescription(hint);
  edit->setToolTip(hint);
  edit->setFixedWidth(kShortFieldWidth);
  return edit;
}

// No input mask is set here; the constructor and RG_datum_cislosClick set it before writing any
// text.
QLineEdit* maskField(const QString& name, const QString& accessibleName, QWidget* parent) {
  const QString hint = QStringLiteral("Zadajte udaje pre intervalovu uzavierku");
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(name);
  edit->setAccessibleName(accessibleName);
  edit->setAccessibleDescription(hint);
  edit->setToolTip(hint);
  edit->setFixedWidth(96);
  return edit;
}

// The id given to the group equals the button's index in kinds_ or modes_, but kind() and mode()
// read the checked state, not the id.
QRadioButton* radio(const QString& caption, QButtonGroup* group, int id, QWidget* parent) {
  auto* button = new QRadioButton(caption, parent);
  button->setAccessibleName(caption);
  group->addButton(button, id);
  return button;
}

// The module's reply as the box shows it: code page 1250 bytes, lines ended
// the way the box ends them.
QString boxText(QString text) {
  // CRLF must be replaced before lone CR, or 'a\r\nb' would become 'a\n\nb' instead of 'a\nb'.
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return text;
}

}  // namespace

ClosingsPage::ClosingsPage(PageHost& host, QWidget* parent) : EditorPage(host, parent) {
  calendar_ = new QCalendarWidget(this);
  calendar_->setObjectName(QStringLiteral("CalendarClose"));
  calendar_->setAccessibleName(QStringLiteral("Dátum"));
  calendar_->setGridVisible(true);
  calendar_->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
  // The clock's date, not the calendar's default, starts the calendar; the Od and Do fields copy
  // it below.
  calendar_->setSelectedDate(today());
  // The date goes into Od / Do from the calendar's own menu.
  toOd_ = new QAction(QStringLiteral("Preniest do kolonky <Od>"), calendar_);
  toOd_->setObjectName(QStringLiteral("PreniestdokolonkyOd1"));
  toDo_ = new QAction(QStringLiteral("Preniest do kolonky <Do>"), calendar_);
  toDo_->setObjectName(QStringLiteral("PreniestdokolonkyDo1"));
  calendar_->addAction(toOd_);
  calendar_->addAction(toDo_);
  // With ActionsContextMenu the calendar's right-click menu shows the actions added to it.
  calendar_->setContextMenuPolicy(Qt::ActionsContextMenu);
  connect(toOd_, &QAction::triggered, this, &ClosingsPage::PreniestdokolonkyOd1Click);
  connect(toDo_, &QAction::triggered, this, &ClosingsPage::PreniestdokolonkyDo1Click);

  // "Vyhladenie": what to copy.
  QGroupBox* search = MakeGroup(QStringLiteral("Vyhladenie"), this);
  auto* kindGroup = new QButtonGroup(this);
  kindGroup->setObjectName(QStringLiteral("RG_kopie"));
  kinds_[0] = radio(QStringLiteral("Doklad"), kindGroup, 0, search);
  kinds_[1] = radio(QStringLiteral("Denna"), kindGroup, 1, search);
  kinds_[2] = radio(QStringLiteral("Intervalová podrobná"), kindGroup, 2, search);
  kinds_[3] = radio(QStringLiteral("Intervalová sumárna"), kindGroup, 3, search);
  kinds_[0]->setChecked(true);

  doklad_ = shortField(QStringLiteral("Edit_kdokladu"), QStringLiteral("Cislo blocku"),
                       QStringLiteral("Zadajte cislo blocku.  Ak chcete vytlacit vsetky doklady za den zadajte cislo 9999"),
                       search);
  // Digits only; editing keys work as in any field.
  doklad_->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,4}")), doklad_));
  // These starting texts equal the defaults of CopyRequestFields: '1' here, '0' and '1' below.
  doklad_->setText(QStringLiteral("1"));
  bldu_ = shortField(QStringLiteral("Edit_kbldu"), QStringLiteral("Cislo dennej uzavierky dokladu"),
                     QStringLiteral("Cislo dennej uzavierky, v ktorej je zaradeny doklad"), search);
  // Any text is allowed here; BuildCopyRequest refuses what is not a whole number, and a value of
  // 0 makes the copy select by calendar date.
  bldu_->setValidator(new UpperCaseValidator(bldu_));
  bldu_->setText(QStringLiteral("0"));
  kdu_ = shortField(QStringLiteral("Edit_kdu"), QStringLiteral("Cislo Dennej uzavierky"),
                    QStringLiteral("Zadajte cislo Dennej uzavierky"), search);
  kdu_->setValidator(new UpperCaseValidator(kdu_));
  kdu_->setText(QStringLiteral("1"));
  auto* slash = new QLabel(QStringLiteral("/"), search);
  slash->setBuddy(bldu_);

  // The group box holds the mode buttons so they are enabled and disabled as one with Od and Do.
  modeGroup_ = new QGroupBox(search);
  modeGroup_->setObjectName(QStringLiteral("RG_datum_cislo"));
  modeGroup_->setAccessibleName(QStringLiteral("Interval"));
  auto* modeButtons = new QButtonGroup(this);
  modes_[0] = radio(QStringLiteral("Podla dátumu"), modeButtons, 0, modeGroup_);
  modes_[1] = radio(QStringLiteral("Podla čísla DU"), modeButtons, 1, modeGroup_);
  modes_[0]->setChecked(true);
  auto* modeRow = new QHBoxLayout(modeGroup_);
  modeRow->addWidget(modes_[0]);
  modeRow->addWidget(modes_[1]);
  modeRow->addStretch(1);

  od_ = maskField(QStringLiteral("MaskEdit_od"), QStringLiteral("Od:"), search);
  do_ = maskField(QStringLiteral("MaskEdit_do"), QStringLiteral("Do:"), search);
  odLabel_ = new QLabel(QStringLiteral("Od:"), search);
  odLabel_->setBuddy(od_);
  doLabel_ = new QLabel(QStringLiteral("Do:"), search);
  doLabel_->setBuddy(do_);
  // The mask is set before the text so that setMaskDate's dd.mm.yyyy text is laid into the mask.
  od_->setInputMask(kDateMask);
  do_->setInputMask(kDateMask);
  setMaskDate(od_, calendar_->selectedDate());
  setMaskDate(do_, calendar_->selectedDate());

  auto* grid = new QGridLayout(search);
  grid->addWidget(kinds_[0], 0, 0);
  auto* dokladRow = new QHBoxLayout;
  dokladRow->addWidget(doklad_);
  dokladRow->addWidget(slash);
  dokladRow->addWidget(bldu_);
  dokladRow->addStretch(1);
  grid->addLayout(dokladRow, 0, 1);
  grid->addWidget(kinds_[1], 1, 0);
  grid->addWidget(kdu_, 1, 1, Qt::AlignLeft);
  grid->addWidget(kinds_[2], 2, 0, 1, 2);
  grid->addWidget(kinds_[3], 3, 0, 1, 2);
  grid->addWidget(modeGroup_, 4, 0, 1, 2);
  auto* bounds = new QHBoxLayout;
  bounds->addWidget(odLabel_);
  bounds->addWidget(od_);
  bounds->addSpacing(12);
  bounds->addWidget(doLabel_);
  bounds->addWidget(do_);
  bounds->addStretch(1);
  grid->addLayout(bounds, 5, 0, 1, 2);

  print_ = MakeButton(QStringLiteral("Tlač"), QStringLiteral("BtnClosePrint"), this);
  host.RegisterLinkControl(print_);
  connect(print_, &QPushButton::clicked, this, &ClosingsPage::BtnClosePrintClick);

  output_ = MakeMemo(QStringLiteral("EditClose"), QStringLiteral("Výstup"), this);
  output_->setReadOnly(true);
  // A custom menu request lets showReportMenu decline to open the menu while it is disabled.
  output_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(output_, &QWidget::customContextMenuRequested, this, &ClosingsPage::showReportMenu);

  reportMenu_ = new QMenu(this);
  reportMenu_->setObjectName(QStringLiteral("PopupMenuClose"));
  // Captions are read as UTF-8 since they hold accented letters; object names are read as Latin-1.
  auto item = [this](const char* caption, const char* name, void (ClosingsPage::*handler)()) {
    QAction* a = reportMenu_->addAction(QString::fromUtf8(caption));
    a->setObjectName(QString::fromLatin1(name));
    connect(a, &QAction::triggered, this, handler);
  };
  item("Info <ESC>I", "Info1", &ClosingsPage::Info1Click);
  item("Posledný doklad <ESC>Q", "Last", &ClosingsPage::LastClick);
  reportMenu_->addSeparator();
  item("Denná uzávierka", "DailyEscd1", &ClosingsPage::DailyEscd1Click);
  item("Priebežná uzávierka (X)", "Continuous1", &ClosingsPage::Continuous1Click);
  reportMenu_->addSeparator();
  item("Posledná denná", "Last1", &ClosingsPage::Last1Click);
  item("Posledný bloček", "LastBill1", &ClosingsPage::LastBill1Click);
  // Disabled with the link: the box then opens no menu at all.
  host.RegisterLinkControl(reportMenu_);

  // The clicked id is ignored; both handlers read the checked buttons again.
  connect(kindGroup, &QButtonGroup::idClicked, this, [this] { RG_kopiesClick(); });
  connect(modeButtons, &QButtonGroup::idClicked, this, [this] { RG_datum_cislosClick(); });

  auto* left = new QVBoxLayout;
  left->addWidget(calendar_);
  left->addWidget(search);
  auto* buttonRow = new QHBoxLayout;
  buttonRow->addWidget(print_);
  buttonRow->addStretch(1);
  left->addLayout(buttonRow);
  left->addStretch(1);
  auto* root = new QHBoxLayout(this);
  root->addLayout(left);
  root->addWidget(output_, 1);

  // Applies the enable states for the initially checked Doklad kind, so the interval fields start
  // disabled.
  RG_kopiesClick();
}

QDate ClosingsPage::today() const {
  // The date comes from the page's clock() rather than QDate::currentDate.
  const LocalDateTime now = clock().LocalNow();
  return QDate(now.year, now.month, now.day);
}

CopyKind ClosingsPage::kind() const {
  // Returns the index of the first checked button as a CopyKind, so kinds_ must stay in the enum's
  // order Doklad, Denna, IntervalDetail, IntervalSummary; with none checked it falls back to
  // Doklad.
  for (int i = 0; i < 4; ++i)
    if (kinds_[i]->isChecked()) return static_cast<CopyKind>(i);
  return CopyKind::Doklad;
}

IntervalMode ClosingsPage::mode() const {
  return modes_[1]->isChecked() ? IntervalMode::ByNumber : IntervalMode::ByDate;
}

void ClosingsPage::setMaskDate(QLineEdit* edit, const QDate& date) {
  // MaskDateDigits gives ddmmyyyy, so 5 March 2010 becomes '05032010' and the field reads
  // '05.03.2010'.
  const std::string digits = MaskDateDigits(date.year(), date.month(), date.day());
  const QString d = QString::fromStdString(digits);
  edit->setText(d.mid(0, 2) + QLatin1Char('.') + d.mid(2, 2) + QLatin1Char('.') + d.mid(4));
}

void ClosingsPage::RG_kopiesClick() {
  // Interval kinds enable the bounds, their labels and the mode group and disable the three Doklad
  // and Denna fields; the other kinds do the reverse.
  const bool interval = kind() == CopyKind::IntervalDetail || kind() == CopyKind::IntervalSummary;
  for (QWidget* w : {static_cast<QWidget*>(od_), static_cast<QWidget*>(do_), static_cast<QWidget*>(odLabel_),
                     static_cast<QWidget*>(doLabel_), static_cast<QWidget*>(modeGroup_)})
    w->setEnabled(interval);
  for (QLineEdit* e : {doklad_, bldu_, kdu_}) e->setEnabled(!interval);
}

void ClosingsPage::RG_datum_cislosClick() {
  // Switching mode discards what was typed in Od and Do: date mode refills both from the calendar,
  // number mode writes '0001' into both.
  if (mode() == IntervalMode::ByDate) {
    for (QLineEdit* e : {od_, do_}) {
      e->setInputMask(kDateMask);
      setMaskDate(e, calendar_->selectedDate());
    }
  } else {
    for (QLineEdit* e : {od_, do_}) {
      e->setInputMask(kNumberMask);
      e->setText(QStringLiteral("0001"));
    }
  }
  // The calendar's actions only fill date fields, so they are disabled in number mode.
  toOd_->setEnabled(mode() == IntervalMode::ByDate);
  toDo_->setEnabled(mode() == IntervalMode::ByDate);
}

void ClosingsPage::PreniestdokolonkyOd1Click() {
  // The mode is checked again because the method is public and can be called while the action is
  // disabled.
  if (mode() == IntervalMode::ByDate) setMaskDate(od_, calendar_->selectedDate());
}

void ClosingsPage::PreniestdokolonkyDo1Click() {
  if (mode() == IntervalMode::ByDate) setMaskDate(do_, calendar_->selectedDate());
}

CopyRequestFields ClosingsPage::copyFields() const {
  CopyRequestFields f;
  f.kind = kind();
  f.mode = mode();
  // The Doklad and Denna requests use the calendar's date, not the Od or Do text.
  const QDate d = calendar_->selectedDate();
  f.year = d.year();
  f.month = d.month();
  f.day = d.day();
  // Non-ASCII characters become bytes the request refuses.
  auto bytes = [](const QLineEdit* e) { return e->text().toUtf8().toStdString(); };
  f.doklad = bytes(doklad_);
  f.bldu = bytes(bldu_);
  f.kdu = bytes(kdu_);
  f.od = bytes(od_);
  f.dox = bytes(do_);
  return f;
}

void ClosingsPage::refuseField(const CopyRequest& request) {
  // Quotes the refused field text; NotText and any other problem share the forbidden-characters
  // message.
  const std::string quoted = "'" + request.invalid + "'";
  std::string text;
  switch (request.problem) {
    case CopyRequest::Problem::NotADate:
      text = quoted + " nie je platný dátum";
      break;
    case CopyRequest::Problem::NotANumber:
      text = quoted + " nie je platné celé číslo";
      break;
    default:
      text = quoted + " obsahuje nepovolené znaky";
      break;
  }
  services().dialogs->message(DialogIcon::Error, kBoxTitle, text, kOk);
}

void ClosingsPage::BtnClosePrintClick() {
  const CopyRequest request = BuildCopyRequest(copyFields());
  if (!request.ok()) {
    refuseField(request);
    return;
  }
  // The button is off during the exchange so a second click cannot send another request;
  // afterwards it is enabled only if the link is still up.
  print_->setEnabled(false);
  services().messages->ShowInfo("Čakajte prosím");
  // Waits up to copyAnswerWaitMs_ for the answer, which is kCopyAnswerWaitMs unless
  // setCopyAnswerWait changed it.
  const std::optional<ExchangeAnswer> answer = exchange(CopyRequestExchange(request.bytes, copyAnswerWaitMs_));
  print_->setEnabled(connected());
  if (!answer) return;  // not connected, or the tool is closing
  if (answer->status == ExchangeStatus::WriteFailed) {
    services().messages->ShowError(kWriteErrorText);
    return;
  }
  // A found copy is reported in the status bar; any other answer brings a warning box saying the
  // document does not exist.
  if (CopyAnswerFound(*answer)) {
    services().messages->ShowInfo(kCopyPrintingText);
  } else {
    services().dialogs->message(DialogIcon::Warning, kBoxTitle, kCopyMissingText, kOk);
  }
}

void ClosingsPage::showReportMenu(const QPoint& pos) {
  // Pops the menu at the click point in screen coordinates, and does nothing while the host keeps
  // the menu disabled.
  if (reportMenu_->isEnabled()) reportMenu_->popup(output_->mapToGlobal(pos));
}

void ClosingsPage::textQuery(TextQuery query) {
  // Shared ownership lets the job fill prefix and rest while this method reads them after runJob
  // returns.
  auto parts = std::make_shared<TextReplyParts>();
  if (!runJob(TextQueryJob(query, parts))) {
    services().messages->ShowError(kReadErrorText);
    return;
  }
  // The reply bytes are assembled with the page's recoding, turned into a QString and given box
  // line ends before display; a failed job leaves the previous output in place.
  const std::string text = AssembleTextReply(query, parts->prefix, parts->rest, recoding());
  output_->setPlainText(boxText(fromBytes(text)));
  services().messages->ShowInfo(kTextFetchedText);
}

void ClosingsPage::reportCommand(const char* bytes) {
  // Reports success or failure through the two status texts.
  sendCommandReported(bytes, kWriteOkText, kWriteErrorText);
}

void ClosingsPage::Info1Click() { textQuery(TextQuery::Info); }
void ClosingsPage::LastClick() { textQuery(TextQuery::LastDocument); }

void ClosingsPage::DailyEscd1Click() {
  // The module closes the day for good: ask first.
  if (services().dialogs->message(DialogIcon::Question, kBoxTitle, "Vykonať dennú uzávierku?", kYes | kNo) != kYes)
    return;
  reportCommand(kDailyClosingCommand);
}

// Unlike the daily closing, these commands are sent without a question.
void ClosingsPage::Continuous1Click() { reportCommand(kXReportCommand); }
void ClosingsPage::Last1Click() { reportCommand(kLastClosingCommand); }
void ClosingsPage::LastBill1Click() { reportCommand(kLastReceiptCommand); }
