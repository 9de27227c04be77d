/*
 * Builds the currency page and moves its values between the widgets, the image and the module.
 * Reload reads the page's image range and shows the dual text, then sends the read-currency
 * command. Only a reply carrying both code characters fills the combos and the rate, and records
 * the link's connection count in currencyConnection_. Save runs only while that count still
 * matches: it writes the dual text range, then sends the write command built from the combos' code
 * characters and the rate field's text. A code outside the list survives the round trip as an
 * extra combo entry holding the raw character.
 */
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
#include "link/link_owner.h"
#include "model/eeprom_map.h"
#include "transfer/device_services.h"
#include "transfer/show_message_thread.h"
#include "transfer/transfer_texts.h"

namespace {

QComboBox* makeCurrencyCombo(const QString& objectName, const QString& caption, QWidget* parent) {
  auto* combo = new QComboBox(parent);
  combo->setObjectName(objectName);
  combo->setAccessibleName(caption);
  // Entry i holds code i + 1, which ShowCode and CodeOf rely on.
  for (const char* code : currency::kCurrencyCodes) combo->addItem(QString::fromLatin1(code));
  combo->setCurrentIndex(0);
  combo->setMinimumWidth(100);
  return combo;
}

// The list's entry for a code, or one more entry for a code the list does not
// hold, kept with its character so that it goes back as it came.
void ShowCode(QComboBox* combo, int code, char raw) {
  while (combo->count() > currency::kCurrencyCount) combo->removeItem(combo->count() - 1);
  // A listed code selects its entry directly; any extra entry left by an earlier unlisted code was
  // removed just above.
  if (code >= 1) {
    combo->setCurrentIndex(code - 1);
    return;
  }
  // An unlisted code is added after the list with its raw byte as item data; a printable byte is
  // shown as itself, any other as its decimal value between tildes, so byte 7 shows "~7~".
  const unsigned char c = static_cast<unsigned char>(raw);
  const QString shown = c >= 0x20 && c < 0x7F ? QString(QLatin1Char(raw)) : QStringLiteral("~%1~").arg(c);
  combo->addItem(QStringLiteral("kód %1").arg(shown), QVariant(int{c}));
  combo->setCurrentIndex(combo->count() - 1);
}

char CodeOf(const QComboBox* combo) {
  const int i = combo->currentIndex();
  // An index past the list means the extra entry, so its stored raw byte goes out unchanged.
  if (i >= currency::kCurrencyCount) return static_cast<char>(combo->currentData().toInt());
  // Index i sends the digit i + 1 (index 2 sends '3'), and no selection sends '0'.
  return static_cast<char>('0' + (i < 0 ? 0 : i + 1));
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

  // The block alone is not the page: without the currency reply a save would
  // send the start-up values (or another module's).
  QHBoxLayout* buttons =
      addPageButtons(QStringLiteral("BtnMenaReload"), QStringLiteral("BtnMenaSave"),
                     QStringLiteral("BtnMenaDefault"), [this] { return currencyReadOnThisConnection(); });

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
  // Returning nullptr leaves Ctrl+D with no button here; every other shortcut goes to the base
  // class.
  if (which == PageShortcut::Defaults) return nullptr;
  return EditorPage::shortcutButton(which);
}

void CurrencyPage::Reload() {
  dualText_->setMaxLength(31);
  // A failed range read returns before any widget or currencyConnection_ changes.
  if (!readRange(eeprom::kMenaReadRange.first, eeprom::kMenaReadRange.last)) return;
  DeviceServices& s = services();
  dualText_->setText(fromBytes(currency::DecodeDualText(*s.eeprom)));

  const auto answer = exchange(LengthPrefixedRequest(currency::kReadCurrencyCommand));
  // A missing or failed answer decodes as an empty reply, which the check below rejects.
  const currency::CurrencyReply r =
      answer && answer->ok() ? currency::DecodeCurrencyReply(answer->reply) : currency::CurrencyReply{};
  // Both code characters must have arrived; otherwise currencyConnection_ is cleared, and Save
  // then returns early until a full reply comes.
  if (!r.complete() || r.activeRaw == 0 || r.dualRaw == 0) {
    currencyConnection_ = 0;
    s.messages->ShowError(kReadErrorText);
    return;
  }
  s.messages->ShowInfo("Stahovanie dokončené");
  ShowCode(active_, r.active, r.activeRaw);
  ShowCode(dual_, r.dual, r.dualRaw);
  rate_->setText(QString::fromLatin1(r.rate.data(), static_cast<qsizetype>(r.rate.size())));
  // Ties the reply to this connection: after a reconnect the count differs, and Save refuses until
  // the page is read again.
  currencyConnection_ = s.owner->Connections();
  markRead();  // the save button waited for the reply too
}

bool CurrencyPage::currencyReadOnThisConnection() const {
  // 0 stands for never read, so it never counts as a match.
  return currencyConnection_ != 0 &&
         services().owner->Connections() == currencyConnection_;
}

void CurrencyPage::Save() {
  if (!currencyReadOnThisConnection()) return;
  const std::optional<std::string> text = toBytes(dualText_->text());
  // Text that toBytes cannot convert stops the save before anything is written or sent.
  if (!text) {
    badCommand();
    return;
  }
  DeviceServices& s = services();
  currency::EncodeDualText(*text, *s.eeprom);
  // The currency command goes out only after the dual text range has been written.
  if (!writeAndWait(eeprom::kMenaWriteRange.first, eeprom::kMenaWriteRange.last)) return;
  // displayText() keeps the mask's "_" blanks, and RateCharacters turns them into zeros.
  const std::string cmd =
      currency::WriteCurrencyCommandCodes(CodeOf(active_), CodeOf(dual_), rate_->displayText().toStdString());
  sendCommandReported(cmd, kWriteOkText, kWriteErrorText);
}
