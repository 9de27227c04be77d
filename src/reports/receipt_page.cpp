/*
 * Builds the test receipt page: item rows (VAT label, kind box, text, price), payment rows of
 * which only the first ten are shown, a copies spin box and three buttons. Leaving a price or
 * payment field rewrites it in canonical form, and for prices recomputes the sum. A button gathers
 * the fields, lets the composer build the command, and, when it is valid, starts a job on the
 * exchange worker that writes the requested number of copies while a modal wait box holds the
 * window. printing_ and copiesRun_ tie the job's posted progress steps to the run still on, and
 * Reload reads nothing during a run.
 */
#include "reports/receipt_page.h"

#include <QAbstractSpinBox>
#include <QCoreApplication>
#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "editors/page_widgets.h"
#include "link/link_controls.h"
#include "link/link_flags.h"
#include "model/eeprom_map.h"
#include "model/prom_layout.h"
#include "reports/receipt_amount.h"
#include "reports/copies_up_down.h"
#include "reports/receipt_copies_job.h"
#include "transfer/exchange_jobs.h"
#include "reports/receipt_labels.h"
#include "transfer/device_services.h"
#include "transfer/exchange_worker.h"
#include "transfer/show_message_thread.h"
#include "transfer/transfer_flags.h"
#include "transfer/wait_box.h"
#include "editors/ui_post.h"

namespace {

constexpr const char* kPrintFailedText = "Chyba tlače dokladu";
constexpr const char* kPrintedText = "Doklad vytláčený OK";
// Payment rows 11 ... 16 exist and are composed, but are not shown.
constexpr int kShownPayments = 10;

// Source literals here are UTF-8, so fromUtf8 keeps the Slovak letters intact.
QString qs(const char* utf8) { return QString::fromUtf8(utf8); }

}  // namespace

ReceiptPage::ReceiptPage(PageHost& host, QWidget* parent) : EditorPage(host, parent) {
  auto* billGroup = MakeGroup(qs("Tlač doklad"), this);

  auto* itemGrid = new QGridLayout;
  itemGrid->setHorizontalSpacing(8);
  itemGrid->setVerticalSpacing(4);
  auto* itemsCaption = new QLabel(qs("Položky"), this);
  auto* priceCaption = new QLabel(qs("Cena"), this);
  itemGrid->addWidget(itemsCaption, 0, 2);
  itemGrid->addWidget(priceCaption, 0, 3);
  // Each VAT label starts as its row number and keeps it until Reload finds a VAT record in force.
  for (int i = 0; i < receipt::kItemRows; ++i) {
    const int row = i + 1;
    auto* vat = new QLabel(QString::number(row), this);
    vat->setObjectName(QStringLiteral("DPHLabel%1").arg(row));
    vat->setAccessibleName(vat->text());
    vat->setAccessibleDescription(QStringLiteral("DPH %1").arg(row));
    vat->setMinimumWidth(40);
    vat->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    auto* kind = new QComboBox(this);
    kind->setObjectName(QStringLiteral("ABCbox%1").arg(row));
    for (const char* name : receipt::kKindNames) kind->addItem(qs(name));
    // No kind is selected and the box is off until the row's price turns negative in
    // EditPriceExit.
    kind->setCurrentIndex(-1);
    kind->setEnabled(false);
    kind->setAccessibleName(QStringLiteral("Druh položky %1").arg(row));

    auto* item = MakeLineEdit(QStringLiteral("EditItem%1").arg(row), 32767, this);
    item->setAccessibleName(qs("Položky") + QStringLiteral(" %1").arg(row));
    item->setMinimumWidth(320);
    item->setMaximumWidth(420);

    auto* price = MakeLineEdit(QStringLiteral("EditPrice%1").arg(row), 32767, this);
    price->setAccessibleName(qs("Cena") + QStringLiteral(" %1").arg(row));
    price->setAlignment(Qt::AlignRight);
    price->setFixedWidth(96);
    // i is captured by value, so each field's handler works on its own row.
    connect(price, &QLineEdit::editingFinished, this, [this, i] { EditPriceExit(i); });

    itemGrid->addWidget(vat, row, 0);
    itemGrid->addWidget(kind, row, 1);
    itemGrid->addWidget(item, row, 2);
    itemGrid->addWidget(price, row, 3);
    vatLabels_[i] = vat;
    kinds_[i] = kind;
    items_[i] = item;
    prices_[i] = price;
  }
  itemsCaption->setBuddy(items_[0]);
  priceCaption->setBuddy(prices_[0]);

  auto* sumCaption = new QLabel(qs("Suma"), this);
  sum_ = new QLabel(this);
  sum_->setObjectName(QStringLiteral("LabelBillSumm"));
  sum_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  sum_->setAccessibleDescription(qs("Suma"));
  sum_->setFixedWidth(96);
  sum_->setFrameShape(QFrame::StyledPanel);
  sumCaption->setBuddy(sum_);
  itemGrid->addWidget(sumCaption, receipt::kItemRows + 1, 2, Qt::AlignRight);
  itemGrid->addWidget(sum_, receipt::kItemRows + 1, 3);
  itemGrid->setColumnStretch(4, 1);

  auto* payGroup = MakeGroup(qs("Platidla"), this);
  auto* payGrid = new QGridLayout(payGroup);
  payGrid->setHorizontalSpacing(6);
  payGrid->setVerticalSpacing(4);
  for (int j = 0; j < receipt::kPaymentRows; ++j) {
    const int n = j + 1;
    auto* number = new QLabel(QString::number(n), this);
    number->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* amount = MakeLineEdit(QStringLiteral("EditPaim%1").arg(n), 32767, this);
    amount->setAccessibleName(QStringLiteral("Platidlo %1").arg(n));
    amount->setAlignment(Qt::AlignRight);
    amount->setFixedWidth(96);
    number->setBuddy(amount);
    auto* currency = new QLabel(this);
    currency->setObjectName(QStringLiteral("CurrencyLabel%1").arg(n));
    currency->setMinimumWidth(40);
    connect(amount, &QLineEdit::editingFinished, this, [this, j] { EditPaimExit(j); });

    // Payments fill two columns of eight: j 0 to 7 go left in grid columns 0 to 2, and j 8 to 15
    // go right in columns 4 to 6. For example, j = 9 lands in grid row 1, column 4. Column 3 is
    // the gap.
    const bool left = j < 8;
    const int gridRow = left ? j : j - 8;
    const int col = left ? 0 : 4;
    payGrid->addWidget(number, gridRow, col);
    payGrid->addWidget(amount, gridRow, col + 1);
    payGrid->addWidget(currency, gridRow, col + 2);
    // Hidden rows still exist, and Compose still passes their amounts and currency bytes to the
    // composer.
    for (QWidget* w : {static_cast<QWidget*>(number), static_cast<QWidget*>(amount),
                       static_cast<QWidget*>(currency)})
      w->setVisible(n <= kShownPayments);
    amounts_[j] = amount;
    currencies_[j] = currency;
    // "Sk" is the default label until Reload reads the stored ones.
    SetCurrency(j, "Sk", "");
  }
  payGrid->setColumnMinimumWidth(3, 24);
  payGrid->setColumnStretch(7, 1);
  auto* payRow = new QHBoxLayout;
  payRow->addWidget(payGroup);
  payRow->addStretch(1);

  auto* copiesCaption = new QLabel(qs("Počet kópií"), this);
  auto* upDown = new CopiesUpDown(this);
  upDown->setObjectName(QStringLiteral("UpDown3"));
  upDown->setAccessibleName(copiesCaption->text());
  upDown->setFixedWidth(72);
  // The count is taken from the spin box's own line edit, so ParseCopies sees exactly the typed
  // text.
  copies_ = upDown->lineEdit();
  copies_->setObjectName(QStringLiteral("MaskEdit1"));
  copies_->setAccessibleName(copiesCaption->text());
  copies_->setText(QStringLiteral("1"));
  copiesUpDown_ = upDown;
  copiesCaption->setBuddy(upDown);

  printBtn_ = MakeButton(qs("Tlač"), QStringLiteral("BtnBillPrint"), this);
  depositBtn_ = MakeButton(qs("Vklad"), QStringLiteral("BtnBillVklad"), this);
  withdrawalBtn_ = MakeButton(qs("Výber"), QStringLiteral("BtnBillVyber"), this);
  depositBtn_->setEnabled(false);
  withdrawalBtn_->setEnabled(false);
  host.RegisterLinkControl(printBtn_);
  // These two are registered with a predicate that returns paymentEntered_, so they stay out of
  // the link handling's enabling until a payment has been entered.
  host.RegisterLinkControl(depositBtn_, [this] { return paymentEntered_; });
  host.RegisterLinkControl(withdrawalBtn_, [this] { return paymentEntered_; });
  connect(printBtn_, &QPushButton::clicked, this, [this] { BtnBillPrintClick(); });
  connect(depositBtn_, &QPushButton::clicked, this, [this] { BtnBillVkladClick(); });
  connect(withdrawalBtn_, &QPushButton::clicked, this, [this] { BtnBillVyberClick(); });

  auto* actions = new QHBoxLayout;
  actions->addWidget(copiesCaption);
  actions->addWidget(upDown);
  actions->addSpacing(16);
  actions->addWidget(printBtn_);
  actions->addWidget(depositBtn_);
  actions->addWidget(withdrawalBtn_);
  actions->addStretch(1);

  auto* billBox = new QVBoxLayout(billGroup);
  billBox->addLayout(itemGrid);
  billBox->addLayout(payRow);
  billBox->addLayout(actions);

  auto* root = new QVBoxLayout(this);
  root->addWidget(billGroup);
  root->addStretch(1);
}

ReceiptPage::~ReceiptPage() = default;

char ReceiptPage::separator() const {
  const QString point = QLocale().decimalPoint();
  // The module gets the separator as a single byte; anything wider cannot be sent.
  return point.size() == 1 && point[0].unicode() < 0x80 ? static_cast<char>(point[0].unicode()) : '.';
}

void ReceiptPage::showError(const char* text) {
  services().messages->ShowError(text);
}

void ReceiptPage::ShowSum(const QString& text) {
  sum_->setText(text);
  sum_->setAccessibleName(text);
}

void ReceiptPage::SetCurrency(int row, const std::string& label, const std::string& name) {
  // The raw bytes are kept for Compose, which sends them rather than the converted text shown.
  currencyBytes_[row] = label;
  QLabel* l = currencies_[row];
  // Shown like every stored text, through the code-page switch; sent back as stored.
  l->setText(fromDevice(label));
  l->setAccessibleName(l->text());
  l->setToolTip(fromDevice(name));
  l->setAccessibleDescription(l->toolTip());
}

void ReceiptPage::Reload() {
  // Nothing is read while a copies run is on or while the link is down.
  if (printing_) return;
  DeviceServices& s = services();
  if (!s.link->ConnectionState.load(std::memory_order_acquire)) return;
  // The VAT range of the fiscal memory comes first; if that read fails, the payment labels are not
  // read either.
  if (!readRangeWith(s.readProm, prom::kVatRatesRange.first, prom::kVatRatesRange.last)) return;
  // With no record in force the labels keep whatever they already show.
  if (const auto rates = receipt::VatLabelsInForce(*s.prom, s.freeCellValue)) {
    for (int i = 0; i < receipt::kItemRows; ++i) {
      vatLabels_[i]->setText(QString::fromStdString((*rates)[i]));
      vatLabels_[i]->setAccessibleName(vatLabels_[i]->text());
    }
  }
  const auto range = eeprom::kTestReceiptLabelsRange;
  if (!readRange(range.first, range.last)) return;
  const receipt::PaymentLabels labels = receipt::ReadPaymentLabels(*s.eeprom);
  for (int j = 0; j < receipt::kPaymentRows; ++j) SetCurrency(j, labels.currencies[j], labels.names[j]);
}

void ReceiptPage::EditPriceExit(int row) {
  const char sep = separator();
  QLineEdit* price = prices_[row];
  const std::string text = price->text().toStdString();
  // An empty price stays empty, and only the sum is recomputed.
  if (!text.empty()) {
    const auto cents = receipt::ParseAmount(text, sep);
    if (!cents) {
      // Unparsable text leaves the field, the kind box and the shown sum unchanged.
      badCommand();
      return;
    }
    QComboBox* kind = kinds_[row];
    // A negative price enables the kind box and selects the first kind if none is chosen. A price
    // of zero or more clears and disables it again.
    if (*cents < 0) {
      kind->setEnabled(true);
      if (kind->currentIndex() < 0) kind->setCurrentIndex(0);  // "Vrátenie"
    } else {
      kind->setEnabled(false);
      kind->setCurrentIndex(-1);
    }
    price->setText(QString::fromStdString(receipt::FormatAmount(*cents, sep)));
  }
  // The sum is rebuilt in cents from every price field. If any other field fails to parse, it
  // stops there and the shown sum stays as it was.
  int64_t total = 0;
  for (QLineEdit* p : prices_) {
    if (p->text().isEmpty()) continue;
    const auto cents = receipt::ParseAmount(p->text().toStdString(), sep);
    if (!cents) {
      badCommand();
      return;
    }
    total += *cents;
  }
  ShowSum(QString::fromStdString(receipt::FormatAmount(total, sep)));
}

void ReceiptPage::EditPaimExit(int row) {
  QLineEdit* amount = amounts_[row];
  // An empty payment is left alone and does not turn on deposit or withdrawal.
  if (amount->text().isEmpty()) return;
  const char sep = separator();
  const auto cents = receipt::ParseAmount(amount->text().toStdString(), sep);
  if (!cents) {
    badCommand();
    return;
  }
  amount->setText(QString::fromStdString(receipt::FormatAmount(*cents, sep)));
  // Deposit and withdrawal come on only while the print button is enabled. From then on
  // paymentEntered_ lets their link predicate govern them.
  if (printBtn_->isEnabled()) {
    paymentEntered_ = true;
    depositBtn_->setEnabled(true);
    withdrawalBtn_->setEnabled(true);
  }
}

void ReceiptPage::Compose(receipt::Operation operation) {
  // A press while copies are going out is ignored.
  if (printing_) return;
  receipt::ComposeInput in;
  in.operation = operation;
  in.separator = separator();
  for (int i = 0; i < receipt::kItemRows; ++i) {
    receipt::ItemRow& row = in.items[i];
    row.price = prices_[i]->text().toStdString();
    row.kind = kinds_[i]->currentIndex();
    // Item texts are converted only for a receipt and only on rows with a price. Deposits and
    // withdrawals carry no item text.
    if (operation != receipt::Operation::Receipt || row.price.empty()) continue;
    std::optional<std::string> text = toDevice(items_[i]->text());
    // A text that cannot be put into the module's code page aborts the whole compose.
    if (!text) {
      badCommand();
      return;
    }
    row.text = std::move(*text);
  }
  for (int j = 0; j < receipt::kPaymentRows; ++j)
    in.payments[j] = {amounts_[j]->text().toStdString(), currencyBytes_[j]};

  const receipt::ComposeResult r = receipt::ComposeReceipt(in);
  // The composer's normalized fields are written back before the ok check, so the fields it could
  // format are updated even when composing fails.
  for (int i = 0; i < receipt::kItemRows; ++i)
    if (r.prices[i]) prices_[i]->setText(QString::fromStdString(*r.prices[i]));
  for (int j = 0; j < receipt::kPaymentRows; ++j)
    if (r.amounts[j]) amounts_[j]->setText(QString::fromStdString(*r.amounts[j]));
  if (r.total) ShowSum(QString::fromStdString(*r.total));
  if (!r.ok) {
    badCommand();
    return;
  }
  // The count is checked only after a valid compose. A count that does not parse shows the print
  // error, and nothing is sent.
  const std::optional<int> copies = receipt::ParseCopies(copies_->text().toStdString());
  if (!copies) {
    showError(kPrintFailedText);
    return;
  }
  StartCopies(r.command, *copies);
}

void ReceiptPage::StartCopies(std::string command, int copies) {
  DeviceServices& s = services();
  // Without a connection nothing starts and printing_ stays false.
  if (!s.link->ConnectionState.load(std::memory_order_acquire)) return;
  printing_ = true;
  // Each run gets a new number, and the guard below drops posts that carry an older one.
  const int run = ++copiesRun_;
  // The job reaches the page only through steps posted to the user-interface
  // thread, and only while the page exists and this run is on.
  const QPointer<ReceiptPage> self(this);
  auto post = [self, run](std::function<void(ReceiptPage&)> step) {
    PostToUi(qApp, [self, run, step = std::move(step)] {
      // The guard runs on the UI thread when the post is handled, so a deleted page, an ended run
      // or a newer run drops the step.
      if (self && self->printing_ && self->copiesRun_ == run) step(*self);
    });
  };
  // Held by shared_ptr from both the job and this frame, so it outlives whichever side finishes
  // last.
  struct Shared {
    std::atomic<bool> stopAfterCopy{false};
    int written = 0;
    // A job that never ran (the link taken meanwhile) sent nothing.
    receipt::CopiesOutcome outcome = receipt::CopiesOutcome::WriteFailed;
  };
  auto shared = std::make_shared<Shared>();
  s.exchange->Start(ExchangeJob([post, shared, command = std::move(command), copies](const Exchanger& run) {
    shared->outcome = receipt::SendReceiptCopies(
        run, command, copies,
        [&post](int k, int n) {
          const QString text = QString::fromStdString(receipt::CopyProgressText(k, n));
          post([text](ReceiptPage& page) { page.host().SetLengthText(text); });
        },
        &shared->stopAfterCopy, &shared->written);
    // The worker counts only a run with every copy written as a success.
    return shared->outcome == receipt::CopiesOutcome::Printed;
  }));
  // The wait box holds the window while the copies go out, with "Zrušiť": the
  // first press lets the copy being written end whole, another one stops at once.
  int presses = 0;
  // Any press sets presses above zero, which later marks the ending as the user's cancel.
  s.waitBox->ShowModalCancellable([&presses, shared, worker = s.exchange] {
    if (presses++ == 0)
      shared->stopAfterCopy.store(true, std::memory_order_release);
    else
      worker->Cancel();
  });
  // What the job wrote is visible now: the box returned after its report.
  CopiesEnded(shared->outcome, shared->written, copies, presses > 0);
}

// Called on the UI thread after the wait box returns. Because printing_ is cleared here, a second
// call does nothing.
void ReceiptPage::CopiesEnded(receipt::CopiesOutcome outcome, int written, int copies, bool cancelled) {
  if (!printing_) return;
  printing_ = false;
  // Clears the last progress text the job posted.
  host().SetLengthText(QString());
  // Both the success note and the cancel note are shown only when a message service exists.
  const bool haveMessages = services().messages;
  switch (outcome) {
    case receipt::CopiesOutcome::Printed:
      if (haveMessages) services().messages->ShowInfo(kPrintedText);
      break;
    case receipt::CopiesOutcome::WriteFailed:
      showError(kPrintFailedText);
      break;
    case receipt::CopiesOutcome::Cancelled:
    case receipt::CopiesOutcome::Stopped:
      // Stopped without a press: the tool is closing, nobody is there to read it.
      if (cancelled && haveMessages) services().messages->ShowError(receipt::CopiesCancelledText(written, copies));
      break;
  }
}
