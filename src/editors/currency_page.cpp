#include "editors/currency_page.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "editors/currency_commands.h"
#include "editors/page_widgets.h"
#include "model/eeprom_map.h"
#include "transfer/device_services.h"
#include "transfer/show_message_thread.h"

namespace {

QComboBox* makeCurrencyCombo(const QString& objectName, const QString& caption, QWidget* parent) {
  auto* combo = new QComboBox(parent);
  combo->setObjectName(objectName);
  combo->setAccessibleName(caption);
  for (const char* code : currency::kCurrencyCodes) combo->addItem(QString::fromLatin1(code));
  combo->setCurrentIndex(0);
  combo->setMinimumWidth(100);
  return combo;
}

}  // namespace

CurrencyPage::CurrencyPage(PageHost& host, QWidget* parent) : EditorPage(host, parent) {
  auto* activeGroup = MakeGroup(QStringLiteral("Aktívna mena"), this);
  active_ = makeCurrencyCombo(QStringLiteral("ComboBox_aktiv_mena"), QStringLiteral("Mena:"), this);
  auto* activeForm = new QFormLayout(activeGroup);
  activeForm->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
  activeForm->addRow(QStringLiteral("Mena:"), active_);

  auto* dualGroup = MakeGroup(QStringLiteral("Dualna mena"), this);
  dual_ = makeCurrencyCombo(QStringLiteral("ComboBox_dual_mena"), QStringLiteral("Mena:"), this);
  dualText_ = MakeLineEdit(QStringLiteral("Edit_e_dual_text"), 31, this);
  dualText_->setText(QStringLiteral("Informacna cena:        "));
  dualText_->setAccessibleName(QStringLiteral("Retazec pred duálnou cenou"));
  dualText_->setMinimumWidth(280);
  auto* dualForm = new QFormLayout(dualGroup);
  dualForm->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
  dualForm->addRow(QStringLiteral("Mena:"), dual_);
  dualForm->addRow(QStringLiteral("Retazec pred duálnou cenou"), dualText_);

  auto* rateGroup = MakeGroup(QStringLiteral("Konverzný kurz"), this);
  rate_ = new QLineEdit(this);
  rate_->setObjectName(QStringLiteral("Edit_e_euro_kurz"));
  rate_->setAccessibleName(QStringLiteral("Kurz:"));
  // Four integer digits, a point, four decimals; an unfilled position is sent
  // as 0. The blank is "_", not "0": with "0" the field's text (what assistive
  // technology reads) drops every real zero, 0100.0500 reading as "1.5".
  rate_->setInputMask(QStringLiteral("0000.0000;_"));
  rate_->setFixedWidth(110);
  auto* note = new QLabel(QStringLiteral("Pri nulovej hodnote kurzu sa nezobrazuje duálna cena"), this);
  auto* rateForm = new QFormLayout;
  rateForm->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
  rateForm->addRow(QStringLiteral("Kurz:"), rate_);
  auto* rateBox = new QVBoxLayout(rateGroup);
  rateBox->addLayout(rateForm);
  rateBox->addWidget(note);

  const PageButtons pageButtons = MakePageButtons(host, this, QStringLiteral("BtnMenaReload"),
                                                  QStringLiteral("BtnMenaSave"), QStringLiteral("BtnMenaDefault"));
  reloadBtn_ = pageButtons.reload;
  saveBtn_ = pageButtons.save;
  defaultsBtn_ = pageButtons.defaults;
  setButtons(reloadBtn_, saveBtn_, defaultsBtn_);
  QHBoxLayout* buttons = MakeButtonRow(pageButtons);

  auto* column = new QVBoxLayout;
  column->addWidget(activeGroup);
  column->addWidget(dualGroup);
  column->addWidget(rateGroup);
  column->addStretch(1);
  column->addLayout(buttons);
  auto* root = new QHBoxLayout(this);
  root->addLayout(column);
  root->addStretch(1);
}

QAbstractButton* CurrencyPage::shortcutButton(PageShortcut which) const {
  if (which == PageShortcut::Defaults) return nullptr;
  return EditorPage::shortcutButton(which);
}

void CurrencyPage::Reload() {
  dualText_->setMaxLength(31);
  if (!readRange(eeprom::kMenaReadRange.first, eeprom::kMenaReadRange.last)) return;
  DeviceServices& s = services();
  dualText_->setText(fromBytes(currency::DecodeDualText(*s.eeprom)));

  const auto answer = exchange(LengthPrefixedRequest(currency::kReadCurrencyCommand));
  if (!answer || !answer->ok()) {
    if (s.messages) s.messages->ShowError("Chyba stahovania!");
    return;
  }
  if (s.messages) s.messages->ShowInfo("Stahovanie dokončené");
  const currency::CurrencyReply r = currency::DecodeCurrencyReply(answer->reply);
  active_->setCurrentIndex(r.active - 1);  // -1: no entry selected
  dual_->setCurrentIndex(r.dual - 1);
  rate_->setText(QString::fromLatin1(r.rate.data(), static_cast<qsizetype>(r.rate.size())));
}

void CurrencyPage::Save() {
  if (!servicesReady()) return;
  const std::optional<std::string> text = toBytes(dualText_->text());
  if (!text) {
    badCommand();
    return;
  }
  DeviceServices& s = services();
  currency::EncodeDualText(*text, *s.eeprom);
  if (!writeAndWait(eeprom::kMenaWriteRange.first, eeprom::kMenaWriteRange.last)) return;
  const std::string cmd = currency::WriteCurrencyCommand(
      active_->currentIndex() + 1, dual_->currentIndex() + 1, rate_->displayText().toStdString());
  sendCommandReported(cmd, "Zápis v poriadku", "! Chyba zápisu !");
}
