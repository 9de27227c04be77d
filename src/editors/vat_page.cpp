/*
 * Builds and drives the VAT page. Reload reads the fiscal-memory rate records and fills the rates
 * and the record counter. It then reads the configuration range for the rate-breakdown flag and
 * the rounding level, and finally the fiscal-memory change log. Save validates all five rates,
 * checks that a free rate record is left, asks for confirmation and sends the rates command.
 * SaveRoundingLevel sends the checked level. Both go through send(), which reloads the page after
 * a successful write so that it shows what the module recorded.
 */
#include "editors/vat_page.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDate>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QTime>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "editors/page_widgets.h"
#include "link/link_flags.h"
#include "model/eeprom_fields.h"
#include "model/eeprom_map.h"
#include "model/prom_layout.h"
#include "transfer/device_services.h"
#include "transfer/dialogs.h"
#include "transfer/show_message_thread.h"
#include "transfer/transfer_texts.h"

namespace {

const char* const kRateCaptions[vat::kRateCount] = {"DPH1", "DPH2", "DPH3", "DPH4",
                                                    "Úhrady faktúr"};

QString qs(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

VatPage::VatPage(PageHost& host, QWidget* parent) : EditorPage(host, parent) {
  auto* ratesGroup = MakeGroup(QStringLiteral("Daňové hladiny"), this);
  auto* ratesForm = new QFormLayout;
  for (int i = 0; i < vat::kRateCount; ++i) {
    const QString caption = QString::fromUtf8(kRateCaptions[i]);
    auto* edit = new QLineEdit(this);
    edit->setObjectName(QStringLiteral("EditDph%1").arg(i + 1));
    edit->setAccessibleName(caption);
    // Three digit positions and a literal "%", with blank positions shown as spaces;
    // ParseRateField skips those spaces.
    edit->setInputMask(QStringLiteral("000%; "));
    edit->setText(QStringLiteral("000%"));
    edit->setFixedWidth(64);
    rates_[i] = edit;
    ratesForm->addRow(caption, edit);
  }
  // The fifth rate cannot be typed here, but Save still parses and sends the value it shows.
  rates_[4]->setReadOnly(true);
  saveRatesBtn_ = MakeButton(QStringLiteral("Zapíš do FM"), QStringLiteral("BtnDphSave"), this);
  auto* ratesBox = new QVBoxLayout(ratesGroup);
  ratesBox->addLayout(ratesForm);
  ratesBox->addWidget(saveRatesBtn_, 0, Qt::AlignLeft);

  counter_ = new QLabel(QStringLiteral("0/0"), this);
  counter_->setObjectName(QStringLiteral("lbl_p_dph"));
  counter_->setAccessibleDescription(QStringLiteral("Záznam DPH"));  // the name is "3/30"

  dphBit_ = new QCheckBox(QStringLiteral("Zobraz rozpis DPH"), this);
  dphBit_->setObjectName(QStringLiteral("Check_e_dphbit"));
  dphBit_->setAccessibleName(dphBit_->text());
  // Shown for information: the page never writes this flag.
  dphBit_->setEnabled(false);

  auto* levelGroupBox = MakeGroup(QStringLiteral("Zaokrúhlovanie"), this);
  levelGroup_ = new QButtonGroup(this);
  auto* levelRow = new QHBoxLayout;
  for (int i = 0; i < 5; ++i) {
    auto* radio = new QRadioButton(QStringLiteral("DPH%1").arg(i + 1), this);
    radio->setObjectName(QStringLiteral("e_zaokr_cb%1").arg(i + 1));
    radio->setAccessibleName(radio->text());
    // Ids are 1 ... 5, so checkedId() gives the level digit directly, or -1 when nothing is
    // checked.
    levelGroup_->addButton(radio, i + 1);
    levels_[i] = radio;
    levelRow->addWidget(radio);
  }
  levels_[0]->setChecked(true);
  levelRow->addStretch(1);
  saveLevelBtn_ = MakeButton(QStringLiteral("Zapíš do FM"), QStringLiteral("BtnDphSaveZaokr"), this);
  auto* levelBox = new QVBoxLayout(levelGroupBox);
  levelBox->addLayout(levelRow);
  levelBox->addWidget(saveLevelBtn_, 0, Qt::AlignLeft);

  auto* logGroup = MakeGroup(QStringLiteral("Logovanie zmien DPH"), this);
  log_ = new QTreeWidget(this);
  log_->setObjectName(QStringLiteral("ListViewDPH"));
  log_->setAccessibleName(QStringLiteral("Logovanie zmien DPH"));
  log_->setHeaderLabels({QStringLiteral("Dátum"), QStringLiteral("Čas")});
  log_->setRootIsDecorated(false);
  log_->setSelectionMode(QAbstractItemView::SingleSelection);
  log_->header()->setSectionResizeMode(QHeaderView::Stretch);
  auto* logBox = new QVBoxLayout(logGroup);
  logBox->addWidget(log_);

  reloadBtn_ = MakeButton(QStringLiteral("Načítaj z FM"), QStringLiteral("BtnDphReload"), this);
  defaultsBtn_ = MakeButton(QStringLiteral("Štandartné"), QStringLiteral("BtnDphDefault"), this);
  setButtons(reloadBtn_, saveRatesBtn_, defaultsBtn_);
  connect(saveLevelBtn_, &QPushButton::clicked, this, [this] { SaveRoundingLevel(); });
  for (QPushButton* b : {reloadBtn_, saveLevelBtn_, defaultsBtn_}) host.RegisterLinkControl(b);
  // The rates' save button is registered with the page's save condition; the other three buttons
  // have none.
  host.RegisterLinkControl(saveRatesBtn_, saveEnabledWhen());

  auto* left = new QVBoxLayout;
  left->addWidget(ratesGroup);
  left->addWidget(dphBit_);
  left->addWidget(levelGroupBox);
  left->addStretch(1);

  auto* right = new QVBoxLayout;
  auto* counterRow = new QHBoxLayout;
  counterRow->addStretch(1);
  counterRow->addWidget(counter_);
  right->addLayout(counterRow);
  right->addWidget(logGroup, 1);

  auto* columns = new QHBoxLayout;
  columns->addLayout(left);
  columns->addLayout(right, 1);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(reloadBtn_);
  buttons->addWidget(defaultsBtn_);
  buttons->addStretch(1);

  auto* root = new QVBoxLayout(this);
  root->addLayout(columns, 1);
  root->addLayout(buttons);
}

void VatPage::Reload() {
  DeviceServices& s = services();
  // A failed read of the rate records stops the whole reload, so the configuration image and the
  // log are not read either.
  if (!readRangeWith(s.readProm, prom::kVatRatesRange.first, prom::kVatRatesRange.last)) return;
  const prom::VatRecordScan scan = prom::FindCurrentVatRecord(*s.prom, s.freeCellValue);
  if (scan.kind != prom::VatRecordScan::Kind::NotFound) {
    // With none in force the counter names the records superseded before the free one.
    const int k = scan.kind == prom::VatRecordScan::Kind::InForce ? scan.record + 1 : scan.record;
    counter_->setText(QStringLiteral("%1/%2").arg(k).arg(prom::kVatRecordCount));
    for (int i = 0; i < vat::kRateCount; ++i) rates_[i]->setText(qs(vat::FormatRate(scan.rates[i])));
  }

  if (!readRange(eeprom::kDphReadRange.first, eeprom::kDphReadRange.last)) return;
  if (const auto bit = eeprom::ReadFlag(*s.eeprom, eeprom::kCheck_e_dphbit)) dphBit_->setChecked(*bit);
  // The stored level is 0-based: 0 checks DPH1 and 4 checks DPH5; a larger value or a failed read
  // leaves the selection as it was.
  if (const auto level = eeprom::ReadU8(*s.eeprom, eeprom::kE_zaokr_cb); level && *level <= 4)
    levels_[*level]->setChecked(true);

  // Cleared before the log read, so a failed read leaves the log empty rather than stale.
  log_->clear();
  if (!readRangeWith(s.readProm, prom::kVatLogRange.first, prom::kVatLogRange.last)) return;
  const QLocale locale;
  for (const prom::VatChange& change : prom::ReadVatChangeLog(*s.prom, s.freeCellValue)) {
    const QDate date(change.date.year, change.date.month, change.date.day);
    const QTime time(change.time.hour, change.time.minute);
    auto* row = new QTreeWidgetItem(log_);
    // An entry with a null date gets an empty date cell; the time is always filled in.
    row->setText(0, change.date.isNull() ? QString() : locale.toString(date, QLocale::ShortFormat));
    row->setText(1, locale.toString(time, QLocale::ShortFormat));
  }
}

void VatPage::Save() {
  DeviceServices& s = services();
  auto error = [&](const std::string& text) { s.dialogs->message(DialogIcon::Error, std::string(), text, kOk); };
  // Every rate is checked before the question: a record of the fiscal memory is spent per change.
  std::array<int, vat::kRateCount> values{};
  for (int i = 0; i < vat::kRateCount; ++i) {
    // displayText keeps the mask's blanks, which ParseRateField strips before reading the digits.
    const std::optional<int> v = vat::ParseRateField(rates_[i]->displayText().toStdString());
    if (!v) return error(std::string("Sadzba v poli ") + kRateCaptions[i] + " nie je číslo.");
    if (*v > vat::kMaxRate)
      return error(std::string("Sadzba v poli ") + kRateCaptions[i] + " musí byť od 0 do 100 %.");
    values[i] = *v;
  }
  // The records left, as the page's read on this connection found them.
  const int left = vat::FreeVatRecords(*s.prom, s.freeCellValue);
  // With no free record left, an error is shown and nothing is asked or sent.
  if (left == 0)
    return error("Vo fiskálnej pamäti nezostáva žiadny voľný záznam DPH (0 z 30), nič sa neodoslalo.");
  const DialogButton answer = s.dialogs->message(DialogIcon::Question, std::string(), vat::VatRatesQuestion(left),
                                                 kYes | kNo | DefaultIs(kNo));
  if (answer != kYes) return;
  send(vat::SetVatRatesCommand(values));
}

void VatPage::SaveRoundingLevel() {
  const int id = levelGroup_->checkedId();
  // No checked radio gives -1 and so a command without a level digit.
  send(vat::SetRoundingLevelCommand(id >= 1 ? std::optional<int>(id) : std::nullopt));
}

void VatPage::send(const std::string& command) {
  // After a failed or refused command the page is not reloaded; after success all three ranges are
  // read again.
  if (!sendCommandReported(command, kWriteOkText, kWriteErrorText)) return;
  // Show what the fiscal memory holds now.
  Reload();
}
