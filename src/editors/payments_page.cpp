/*
 * Builds the Platidla page: sixteen slot rows (caption, name edit, currency edit), a hidden
 * currency field and the Doplň hotovosť check box, all watched for changes. Reload reads the
 * Platidla range into the memory image, decodes it with DecodePayments and shows the texts
 * converted from the device bytes. Save converts every text back and stops at the first that will
 * not convert. It then encodes into the image, writes the range and waits, and finally sends the
 * change command.
 */
#include "editors/payments_page.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "editors/page_widgets.h"
#include "model/eeprom_map.h"
#include "model/payment_captions.h"
#include "transfer/device_services.h"
#include "transfer/show_message_thread.h"
#include "transfer/transfer_texts.h"

namespace {

QString slotCaption(int n) { return QString::fromStdString(PaymentSlotCaption(n)); }

constexpr int kMaxName = 31, kMaxCurrency = 4, kMaxMena = 14;

}  // namespace

PaymentsPage::PaymentsPage(PageHost& host, QWidget* parent) : EditorPage(host, parent) {
  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(10);
  grid->setVerticalSpacing(4);
  for (int n = 1; n <= payments::kSlots; ++n) {
    const QString caption = slotCaption(n);
    auto* label = new QLabel(caption, this);
    auto* name = MakeLineEdit(QStringLiteral("Edit_e_pay%1").arg(n), kMaxName, this);
    auto* cur = MakeLineEdit(QStringLiteral("Edit_e_currency%1").arg(n), kMaxCurrency, this);
    label->setBuddy(name);
    name->setAccessibleName(caption);
    cur->setAccessibleName(caption + QStringLiteral(" – mena"));
    name->setMinimumWidth(260);
    cur->setFixedWidth(64);
    // The first five slots are the module's own payments: shown, never edited.
    name->setReadOnly(n <= 5);
    cur->setReadOnly(n <= 5);
    // Deposit, withdrawal, void and conversion carry no currency label.
    cur->setVisible(n <= 10);
    // Slots 15 and 16 hide their caption and name, and since n > 10 their currency edit too, so
    // the whole row is invisible yet still decoded and saved; slots 11 to 14 show a name without a
    // currency.
    const bool shown = n <= 14;
    label->setVisible(shown);
    name->setVisible(shown);
    grid->addWidget(label, n - 1, 0);
    grid->addWidget(name, n - 1, 1);
    grid->addWidget(cur, n - 1, 2);
    captions_[n - 1] = label;
    pay_[n - 1] = name;
    currency_[n - 1] = cur;
  }
  grid->setColumnStretch(3, 1);

  auto* menaLabel = new QLabel(QStringLiteral("Mena"), this);
  mena_ = MakeLineEdit(QStringLiteral("Edit_e_currency"), kMaxMena, this);
  menaLabel->setBuddy(mena_);
  mena_->setAccessibleName(QStringLiteral("Mena"));
  menaLabel->setVisible(false);
  mena_->setVisible(false);

  showPay_ = new QCheckBox(QStringLiteral("Doplň hotovosť"), this);
  showPay_->setObjectName(QStringLiteral("Check_e_showpay"));
  showPay_->setAccessibleName(showPay_->text());

  QHBoxLayout* buttons = addPageButtons(QStringLiteral("BtnPayReload"), QStringLiteral("BtnPaySave"),
                                        QStringLiteral("BtnPayDefault"));

  auto* hidden = new QHBoxLayout;
  hidden->addWidget(menaLabel);
  hidden->addWidget(mena_);
  hidden->addStretch(1);

  auto* root = new QVBoxLayout(this);
  root->addLayout(grid);
  root->addLayout(hidden);
  root->addWidget(showPay_);
  root->addStretch(1);
  root->addLayout(buttons);

  for (QLineEdit* e : pay_) {
    watch(e);
    watchLength(e);
  }
  for (QLineEdit* e : currency_) {
    watch(e);
    watchLength(e);
  }
  watch(mena_);
  watchLength(mena_);
  watchSignal(showPay_, &QCheckBox::toggled);
}

void PaymentsPage::Reload() {
  // A failed read returns before decoding, so every field keeps what it showed.
  if (!readRange(eeprom::kPlatidlaRange.first, eeprom::kPlatidlaRange.last)) return;
  const payments::PaymentTexts t = payments::DecodePayments(*services().eeprom);
  for (int i = 0; i < payments::kSlots; ++i) {
    pay_[i]->setText(fromDevice(t.names[i]));
    currency_[i]->setText(fromDevice(t.currencies[i]));
  }
  mena_->setText(fromDevice(t.mena));
  // A flag stored as neither 0 nor 1 leaves the check box as it was instead of picking a state.
  if (t.showPay) showPay_->setChecked(*t.showPay);
  // Called after every setText and setChecked above, so the page counts as unchanged once the read
  // values are shown.
  clearChanged();
}

void PaymentsPage::Save() {
  payments::PaymentTexts t;
  // Converts an edit's text to module bytes; when that fails, out is left untouched and false is
  // returned.
  auto take = [this](QLineEdit* e, std::string& out) {
    std::optional<std::string> bytes = toDevice(e->text());
    if (bytes) out = std::move(*bytes);
    return bytes.has_value();
  };
  for (int i = 0; i < payments::kSlots; ++i) {
    // The first text that cannot be converted stops the save before EncodePayments runs, so
    // neither the image nor the module is touched.
    if (!take(pay_[i], t.names[i]) || !take(currency_[i], t.currencies[i])) {
      badCommand();
      return;
    }
  }
  if (!take(mena_, t.mena)) {
    badCommand();
    return;
  }
  t.showPay = showPay_->isChecked();
  DeviceServices& s = services();
  payments::EncodePayments(t, *s.eeprom);
  // A failed write returns before the change command and before clearChanged, so the page stays
  // marked changed.
  if (!writeAndWait(eeprom::kPlatidlaRange.first, eeprom::kPlatidlaRange.last)) return;
  // The module notes the change in its change log.
  if (!sendCommand(payments::kPaymentsChangedCommand)) s.messages->ShowError(kWriteErrorText);
  clearChanged();
}
