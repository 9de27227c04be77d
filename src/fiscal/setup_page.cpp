/*
 * The setup page. It shows the tax numbers, the fiscal identification with its activation date and
 * state, the PC clock, the module configuration, and an empty area for the logotype group. Reload
 * handlers read ranges into the service images through the EditorPage helpers and then decode the
 * images into widgets. Save handlers write widget values into the image and then write the range
 * to the device. Showing the page reloads both groups and the eeprom page's reset section. A
 * single-shot timer, re-armed on each tick, keeps the clock label current. Every control is
 * registered with the host for link and user-mode handling.
 */
#include "fiscal/setup_page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSpinBox>
#include <QTimeEdit>
#include <QTimer>
#include <QVBoxLayout>

#include "editors/page_widgets.h"
#include "fiscal/eeprom_page.h"
#include "transfer/setup_commands.h"
#include "transfer/setup_decode.h"
#include "link/detect_texts.h"
#include "link/link_flags.h"
#include "link/link_owner.h"
#include "model/eeprom_map.h"
#include "model/prom_layout.h"
#include "transfer/device_services.h"
#include "transfer/dialogs.h"
#include "transfer/show_message_thread.h"
#include "transfer/transfer_texts.h"

namespace {

const char* const kModuleSetupNotice = "Zmena sa prejaví až po odpojení napájacieho napätia";
const char* const kClockSetText = "Zmena casu OK.";

// The caption doubles as the accessible name.
QCheckBox* Check(const QString& caption, const char* name, QWidget* parent) {
  auto* c = new QCheckBox(caption, parent);
  c->setObjectName(name);
  c->setAccessibleName(caption);
  return c;
}

// Value labels are selectable so their text can be copied.
QLabel* ValueLabel(const QString& text, const char* name, QWidget* parent) {
  auto* l = new QLabel(text, parent);
  l->setObjectName(name);
  l->setTextInteractionFlags(Qt::TextSelectableByMouse);
  return l;
}

// Drops the seconds, since the clock command carries only minutes.
LocalMinute ToMinute(const QDateTime& t) {
  return {t.date().year(), t.date().month(), t.date().day(), t.time().hour(), t.time().minute()};
}

}  // namespace

SetupPage::SetupPage(PageHost& host, QWidget* parent) : EditorPage(host, parent) {
  setObjectName("TabSheetSetup");

  // Tax numbers sit above the groups.
  auto* taxRow = new QHBoxLayout;
  // Each tax number gets a caption label as its buddy, and a fixed gap follows each pair.
  auto addTax = [&](const QString& caption, QLabel*& value, const char* name) {
    auto* c = new QLabel(caption, this);
    value = ValueLabel(QString(), name, this);
    value->setMinimumWidth(130);
    value->setAccessibleDescription(caption);  // the name is the value shown
    c->setBuddy(value);
    taxRow->addWidget(c);
    taxRow->addWidget(value);
    taxRow->addSpacing(16);
  };
  addTax(QStringLiteral("DIC"), dic_label, "dic_label");
  addTax(QStringLiteral("IČO:"), ico_label, "ico_label");
  addTax(QStringLiteral("IČ DPH:"), icdph_label, "icdph_label");
  taxRow->addStretch();

  // An empty container whose zero-margin layout AddLogotypeGroup fills.
  logotypeArea_ = new QWidget(this);
  logotypeArea_->setObjectName("logotypeArea");
  auto* logotypeLayout = new QVBoxLayout(logotypeArea_);
  logotypeLayout->setContentsMargins(0, 0, 0, 0);

  auto* left = new QVBoxLayout;
  left->addWidget(buildIdentificationGroup());
  left->addWidget(buildClockGroup());
  left->addStretch();
  auto* right = new QVBoxLayout;
  right->addWidget(buildModuleGroup());
  right->addWidget(logotypeArea_);
  right->addStretch();

  auto* columns = new QHBoxLayout;
  columns->addLayout(left, 1);
  columns->addLayout(right, 1);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(taxRow);
  layout->addLayout(columns, 1);

  // The build functions above must already have run, because the buttons connected here are
  // created there.
  setButtons(BtnISetupReload, BtnISetupSave, nullptr);
  connect(BtnSetupReload, &QPushButton::clicked, this, [this] { BtnSetupReloadClick(); });
  connect(BtnSetupSave, &QPushButton::clicked, this, [this] { BtnSetupSaveClick(); });
  connect(BtnSetDate, &QPushButton::clicked, this, [this] { BtnSetDateClick(); });
  connect(BtnAktivuj, &QPushButton::clicked, this, [this] { BtnAktivujClick(); });
  // Registration needs every control to exist, so it follows the build calls.
  registerControls();

  clockTimer_ = new QTimer(this);
  clockTimer_->setSingleShot(true);
  connect(clockTimer_, &QTimer::timeout, this, [this] { tickClock(); });
  // The first tick runs at once so the clock is not blank for up to a second. It also arms the
  // timer.
  tickClock();
}

QGroupBox* SetupPage::buildClockGroup() {
  auto* g = MakeGroup(QStringLiteral("Nastavenie Dátumu/Času"), this);
  clockLabel = ValueLabel(QString(), "clockLabel", g);
  QFont f = clockLabel->font();
  f.setPointSizeF(f.pointSizeF() * 1.6);
  f.setBold(true);
  clockLabel->setFont(f);
  clockLabel->setAccessibleDescription(g->title());
  BtnSetDate = MakeButton(QStringLiteral("Nastav"), "BtnSetDate", g);
  auto* row = new QHBoxLayout(g);
  row->addWidget(clockLabel, 1);
  row->addWidget(BtnSetDate);
  return g;
}

QGroupBox* SetupPage::buildIdentificationGroup() {
  auto* g = MakeGroup(QStringLiteral("Identifikácia fiskálu"), this);
  auto* form = new QFormLayout;

  // Each edit is limited to its field's length, and BtnSetupReloadClick applies these limits
  // again.
  Edit_e_manufacturer = MakeLineEdit(QStringLiteral("Edit_e_manufacturer"), kManufacturerMaxLength, g);
  Edit_p_dkp = MakeLineEdit(QStringLiteral("Edit_p_dkp"), kDkpMaxLength, g);
  Edit_e_pred_dkp = MakeLineEdit(QStringLiteral("Edit_e_pred_dkp"), kPredDkpMaxLength, g);
  form->addRow(QStringLiteral("Výrobné číslo:"), Edit_e_manufacturer);
  form->addRow(QStringLiteral("Daňový kód pokladne:"), Edit_p_dkp);
  // Both come from the module and are never typed here.
  ShowAsValue(Edit_e_manufacturer, QStringLiteral("Výrobné číslo:"));
  ShowAsValue(Edit_p_dkp, QStringLiteral("Daňový kód pokladne:"));

  DateTimeSetup = new QDateEdit(g);
  DateTimeSetup->setObjectName("DateTimeSetup");
  TimeSetup = new QTimeEdit(g);
  TimeSetup->setObjectName("TimeSetup");
  TimeSetup->setDisplayFormat(QStringLiteral("HH:mm"));
  // Their lowest values stand for "no activation date in the fiscal memory",
  // which is also all that is known before the first read.
  DateTimeSetup->setSpecialValueText(QString::fromUtf8(kNoActivationDateText));
  TimeSetup->setSpecialValueText(QString::fromUtf8(kNoActivationTimeText));
  // The minimum value is what shows the special text, so both fields start blank.
  DateTimeSetup->setDate(DateTimeSetup->minimumDate());
  TimeSetup->setTime(TimeSetup->minimumTime());
  for (QDateTimeEdit* field : std::initializer_list<QDateTimeEdit*>{DateTimeSetup, TimeSetup})
    ShowAsValue(field, QStringLiteral("Den aktivácie"));
  auto* when = new QHBoxLayout;
  when->addWidget(DateTimeSetup, 1);
  when->addWidget(TimeSetup, 1);
  form->addRow(QStringLiteral("Den aktivácie"), when);
  // The caption belongs to a layout row, so its buddy is set by hand to the date edit.
  if (auto* caption = qobject_cast<QLabel*>(form->labelForField(when))) caption->setBuddy(DateTimeSetup);
  form->addRow(QStringLiteral("Text tlačený pred DKP:"), Edit_e_pred_dkp);
  // User mode has no "Zapíš do FM" for it: what could be typed could not be kept.
  if (!host().SetupMode()) ShowAsValue(Edit_e_pred_dkp, QStringLiteral("Text tlačený pred DKP:"));

  // Shows "not activated" until a reload reports otherwise.
  aktivMemLbl = ValueLabel(QString::fromUtf8(kNotActivatedText), "aktivMemLbl", g);
  QFont bold = aktivMemLbl->font();
  bold.setBold(true);
  aktivMemLbl->setFont(bold);

  auto* serialGroup = MakeGroup(QStringLiteral("Výr.č. fiskalnej pamäte"), g);
  Label_p_vyrcis = ValueLabel(QString::fromStdString(kFiscalSerialUnknown), "Label_p_vyrcis", serialGroup);
  Label_p_vyrcis->setAccessibleDescription(serialGroup->title());
  (new QHBoxLayout(serialGroup))->addWidget(Label_p_vyrcis);

  BtnSetupReload = MakeButton(QStringLiteral("Načítaj z FM"), "BtnSetupReload", g);
  BtnSetupSave = MakeButton(QStringLiteral("Zapíš do FM"), "BtnSetupSave", g);
  BtnAktivuj = MakeButton(QStringLiteral("AKTIVUJ FISKÁL"), "BtnAktivuj", g);
  // User mode hides it again (ApplyUserMode).
  BtnAktivuj->setVisible(host().SetupMode());
  // Enabled only by updateAktivuj, once connected and with an activation pending.
  BtnAktivuj->setEnabled(false);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(BtnSetupReload);
  buttons->addWidget(BtnSetupSave);
  buttons->addWidget(BtnAktivuj);
  buttons->addStretch();

  auto* bottom = new QHBoxLayout;
  bottom->addWidget(aktivMemLbl, 1);
  bottom->addWidget(serialGroup);

  auto* layout = new QVBoxLayout(g);
  layout->addLayout(form);
  layout->addLayout(bottom);
  layout->addLayout(buttons);
  return g;
}

QGroupBox* SetupPage::buildModuleGroup() {
  auto* g = MakeGroup(QStringLiteral("Konfigurácia modu KR5100"), this);
  auto* form = new QFormLayout;

  Combo_e_baud = new QComboBox(g);
  Combo_e_baud->setObjectName("Combo_e_baud");
  Combo_e_baud->addItems({QStringLiteral("9 600"), QStringLiteral("57 600"), QStringLiteral("115 200")});
  // No selection until a reload, so no speed is shown that was never read.
  Combo_e_baud->setCurrentIndex(-1);
  Edit_e_id_kb6100 = new QSpinBox(g);
  Edit_e_id_kb6100->setObjectName("Edit_e_id_kb6100");
  // The ID is limited to a byte's range.
  Edit_e_id_kb6100->setRange(0, 255);
  Combo_e_handshake = new QComboBox(g);
  Combo_e_handshake->setObjectName("Combo_e_handshake");
  Combo_e_handshake->addItems({QStringLiteral("RTS/CTS"), QStringLiteral("DTR/DSR")});
  Combo_e_handshake->setCurrentIndex(-1);
  form->addRow(QStringLiteral("Komunikačná rýchlosť"), Combo_e_baud);
  form->addRow(QStringLiteral("ID KR 5100:"), Edit_e_id_kb6100);
  form->addRow(QStringLiteral("Nastavenie riadenia"), Combo_e_handshake);

  Check_e_testbit = Check(QStringLiteral("TEST mód ON/OFF"), "Check_e_testbit", g);
  Check_e_printer = Check(QStringLiteral("Test výpadku napätia"), "Check_e_printer", g);
  Check_e_uzavierky = Check(QStringLiteral("Rozšírená sekvencia uzávierok"), "Check_e_uzavierky", g);

  auto* cardGroup = MakeGroup(QStringLiteral("Prevádzková pamäť"), g);
  CID = ValueLabel(QStringLiteral("SN:"), "CID", cardGroup);
  CID->setAccessibleDescription(cardGroup->title());
  (new QHBoxLayout(cardGroup))->addWidget(CID);

  auto* versionGroup = MakeGroup(QStringLiteral("Verzia firmware"), g);
  FlashVersion = ValueLabel(QString(), "FlashVersion", versionGroup);
  FlashVersion->setAccessibleDescription(versionGroup->title());
  FMVersion = ValueLabel(QStringLiteral("KR5100"), "FMVersion", versionGroup);
  FMVersion->setAccessibleDescription(versionGroup->title());
  auto* versions = new QHBoxLayout(versionGroup);
  versions->addWidget(FlashVersion);
  versions->addSpacing(12);
  versions->addWidget(FMVersion, 1);

  auto* infoRow = new QHBoxLayout;
  infoRow->addWidget(cardGroup, 1);
  infoRow->addWidget(versionGroup, 1);

  BtnISetupReload = MakeButton(QStringLiteral("Načítaj z FM"), "BtnISetupReload", g);
  BtnISetupSave = MakeButton(QStringLiteral("Zapíš do FM"), "BtnISetupSave", g);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(BtnISetupReload);
  buttons->addWidget(BtnISetupSave);
  buttons->addStretch();

  auto* layout = new QVBoxLayout(g);
  layout->addLayout(form);
  layout->addWidget(Check_e_testbit);
  layout->addWidget(Check_e_printer);
  layout->addWidget(Check_e_uzavierky);
  layout->addLayout(infoRow);
  layout->addLayout(buttons);
  return g;
}

void SetupPage::registerControls() {
  PageHost& h = host();
  for (QWidget* w : std::initializer_list<QWidget*>{BtnSetDate, BtnSetupReload, BtnSetupSave,
                                                    BtnISetupReload})
    h.RegisterLinkControl(w);
  // The save button's enabling also depends on the condition from saveEnabledWhen.
  h.RegisterLinkControl(BtnISetupSave, saveEnabledWhen());
  // The lambda captures the host by reference and asks it each time whether an activation is
  // pending.
  h.RegisterLinkControl(BtnAktivuj, [&h] { return h.ActivationPending(); });

  // These module controls stay visible in user mode but are disabled.
  for (QWidget* w : std::initializer_list<QWidget*>{
           Check_e_testbit, Check_e_printer, Check_e_uzavierky, Combo_e_baud,
           Combo_e_handshake, BtnISetupReload, BtnISetupSave, Edit_e_id_kb6100})
    h.RegisterUserModeControl(w, UserModeAction::Disable);
  // These are hidden in user mode.
  for (QWidget* w : std::initializer_list<QWidget*>{BtnAktivuj, BtnSetupReload, BtnSetupSave})
    h.RegisterUserModeControl(w, UserModeAction::Hide);
}

// An atomic read with acquire ordering of the link's connection flag.
bool SetupPage::connected() const {
  return services().link->ConnectionState.load(std::memory_order_acquire);
}

void SetupPage::tickClock() {
  const QDateTime now = this->now();
  const QLocale locale;
  clockLabel->setText(locale.toString(now.date(), QLocale::ShortFormat) + QStringLiteral("   ") +
                      now.time().toString(QStringLiteral("HH:mm:ss")));
  // Wake just after the next full second so the display never skips one.
  const int ms = now.time().msec();
  // For example, at 12:00:00.730 ms is 730, so the timer runs 275 ms and fires at about
  // 12:00:01.005.
  clockTimer_->start(1000 - ms + 5);
}

// Identification first, then the module group, then the eeprom page's reset section. findChild
// takes the first EepromPage below the main window.
void SetupPage::TabSheetSetupShow() {
  BtnSetupReloadClick();
  BtnISetupReloadClick();
  if (QWidget* window = host().mainWindow()) {
    if (auto* eeprom = window->findChild<EepromPage*>()) eeprom->BtnResetReloadClick();
  }
}

void SetupPage::updateAktivuj() {
  // The button needs both a connection and a pending activation.
  BtnAktivuj->setEnabled(connected() && host().ActivationPending());
}

bool SetupPage::BtnSetupReloadClick() {
  // The limits are restored before new text arrives, so no decoded value is cut by an older limit.
  Edit_e_manufacturer->setMaxLength(kManufacturerMaxLength);
  Edit_e_pred_dkp->setMaxLength(kPredDkpMaxLength);
  Edit_p_dkp->setMaxLength(kDkpMaxLength);

  // Each read that fails returns false at once and leaves the widgets as they were before that
  // step.
  if (!readRange(eeprom::kIdentificationReadRange.first, eeprom::kIdentificationReadRange.last))
    return false;
  DeviceServices& s = services();
  if (!readRangeWith(s.readProm, prom::kIdentificationRange.first, prom::kIdentificationRange.last))
    return false;

  // Free marks an activation pending but leaves the label as it is. Unknown changes nothing.
  switch (prom::ReadActivationState(*s.prom, s.freeCellValue)) {
    case prom::ActivationState::Activated:
      aktivMemLbl->setText(QString::fromUtf8(kActivatedText));
      host().SetActivationPending(false);
      break;
    case prom::ActivationState::NotActivated:
      aktivMemLbl->setText(QString::fromUtf8(kNotActivatedText));
      host().SetActivationPending(true);
      break;
    case prom::ActivationState::Free:
      host().SetActivationPending(true);
      break;
    case prom::ActivationState::Unknown:
      break;
  }
  // The button follows the state just read, not only the next connection.
  updateAktivuj();

  // The receipt header travels with the identification; nothing here decodes it.
  if (!readRange(eeprom::kIdentificationHeadRange.first, eeprom::kIdentificationHeadRange.last))
    return false;

  // Decoded from both images, since some texts are in the eeprom and some in the prom.
  const IdentificationTexts t = ReadIdentification(*s.eeprom, *s.prom);
  Edit_e_manufacturer->setText(fromBytes(t.manufacturer));
  Edit_e_pred_dkp->setText(fromBytes(t.predDkp));
  Edit_p_dkp->setText(fromBytes(t.dkp));
  dic_label->setText(fromBytes(t.dic));
  ico_label->setText(fromBytes(t.ico));
  icdph_label->setText(fromBytes(t.icdph));

  // Only a date the fiscal memory holds is shown; without one the fields show their blank.
  if (const auto stamp = prom::ReadActivationDateTime(*s.prom)) {
    DateTimeSetup->setDate(QDate(stamp->date.year, stamp->date.month, stamp->date.day));
    TimeSetup->setTime(QTime(stamp->time.hour, stamp->time.minute));
  } else {
    DateTimeSetup->setDate(DateTimeSetup->minimumDate());
    TimeSetup->setTime(TimeSetup->minimumTime());
  }
  return true;
}

void SetupPage::BtnSetupSaveClick() {
  // The text is cut to the field length before conversion. Text that cannot be converted to bytes
  // leads to badCommand and nothing is written.
  const auto text = toBytes(Edit_e_pred_dkp->text().left(static_cast<int>(kPredDkpMaxLength)));
  if (!text) {
    badCommand();
    return;
  }
  // The text goes into the image first, and only then is the range written.
  WritePredDkp(*services().eeprom, *text);
  writeAndWait(eeprom::kIdentificationWriteRange.first, eeprom::kIdentificationWriteRange.last);
}

void SetupPage::BtnISetupReloadClick() {
  // Without a connection nothing is asked and the widgets keep their values.
  if (!connected()) return;
  DeviceServices& s = services();

  // Any status other than WriteFailed still updates the firmware label, whatever the reply holds.
  if (const auto version = exchange(FirmwareVersionExchange()); version && version->status != ExchangeStatus::WriteFailed)
    FlashVersion->setText(fromBytes(FlashVersionText(version->reply)));

  // If the module setup read fails, the serials are not asked for either.
  if (!readRange(eeprom::kModuleSetupRange.first, eeprom::kModuleSetupRange.last)) return;
  const ModuleSetup m = ReadModuleSetup(*s.eeprom);
  // Fields the decoder could not give keep their current state. The ID is always set.
  if (m.testMode) Check_e_testbit->setChecked(*m.testMode);
  if (m.powerFailTest) Check_e_printer->setChecked(*m.powerFailTest);
  if (m.extendedClosing) Check_e_uzavierky->setChecked(*m.extendedClosing);
  if (m.baudIndex) Combo_e_baud->setCurrentIndex(*m.baudIndex);
  if (m.handshakeIndex) Combo_e_handshake->setCurrentIndex(*m.handshakeIndex);
  Edit_e_id_kb6100->setValue(m.id);

  // Both queries in one wait: the serials are asked for one after the other.
  const auto answers = exchanges({CardSerialExchange(), FiscalSerialExchange()}, /*stopAtFailure=*/false);
  // Anything other than exactly two answers leaves both serial labels unchanged.
  if (!answers || answers->size() != 2) return;
  const std::string& card = (*answers)[0].reply;
  // The card serial is shown and stored only when the whole reply arrived. It goes into the
  // owner's shared flags with release ordering.
  if (const auto serial = CardSerialIfComplete(reinterpret_cast<const uint8_t*>(card.data()), card.size())) {
    s.owner->flags().CardSerial.store(*serial, std::memory_order_release);
    ShowCardSerial(*serial);
  }
  // The fiscal memory serial is always shown, with FiscalSerialReplyText turning a short reply
  // into its own text.
  Label_p_vyrcis->setText(QString::fromStdString(FiscalSerialReplyText((*answers)[1].reply)));
}

void SetupPage::BtnISetupSaveClick() {
  DeviceServices& s = services();
  ModuleSetupChoice c;
  c.testMode = Check_e_testbit->isChecked();
  c.powerFailTest = Check_e_printer->isChecked();
  c.extendedClosing = Check_e_uzavierky->isChecked();
  // The index is -1 when no reload has ever set the combo, and WriteModuleSetup receives it as it
  // is.
  c.baudIndex = Combo_e_baud->currentIndex();
  c.handshakeIndex = Combo_e_handshake->currentIndex();
  c.id = Edit_e_id_kb6100->value();
  WriteModuleSetup(*s.eeprom, c);

  // The notice appears modally before the write begins.
  s.dialogs->message(DialogIcon::Information, std::string(), kModuleSetupNotice, kOk);
  // After a successful write the group is reloaded, so it shows what the module now holds.
  if (writeAndWait(eeprom::kModuleSetupRange.first, eeprom::kModuleSetupRange.last))
    BtnISetupReloadClick();
}

// Sends the PC's current time, with the seconds dropped.
void SetupPage::BtnSetDateClick() {
  // The module does not answer the clock command: "OK" only says it went out whole.
  sendCommandReported(ClockCommand(ToMinute(now())), kClockSetText, kWriteErrorText);
}

// The reply is shown as given.
void SetupPage::ShowIdentity(const QString& reply) { FMVersion->setText(reply); }

// CardSerialText turns the number into the "SN:" text.
void SetupPage::ShowCardSerial(uint32_t serial) {
  CID->setText(QString::fromStdString(CardSerialText(serial)));
}
