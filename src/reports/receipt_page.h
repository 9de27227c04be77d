#pragma once
// "Doklad": composes a test receipt (five items, one per VAT level, and up to
// sixteen payments), a deposit or a withdrawal, and has the module print it
// as many times as asked. Showing the page reads the VAT rates in force and
// the payment labels. The bytes come from receipt_composer.h; the copies are
// written by receipt_copies_job.h on the exchange worker, in the background,
// with the link controls off until the last one is out.
#include <array>
#include <optional>
#include <string>

#include "editors/editor_page.h"
#include "reports/receipt_composer.h"
#include "reports/receipt_copies_job.h"

class QAbstractSpinBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class ReceiptPage : public EditorPage {
  Q_OBJECT

 public:
  explicit ReceiptPage(PageHost& host, QWidget* parent = nullptr);
  ~ReceiptPage() override;

  // TabSheet5Show: the rate labels from the fiscal memory, then the currency
  // labels and payment names from the configuration image.
  void Reload() override;

  // EditPrice<i>Exit / EditPaim<j>Exit (0-based rows).
  void EditPriceExit(int row);
  void EditPaimExit(int row);
  // BtnBillPrintClick / BtnBillVkladClick / BtnBillVyberClick.
  void BtnBillPrintClick() { Compose(receipt::Operation::Receipt); }
  void BtnBillVkladClick() { Compose(receipt::Operation::Deposit); }
  void BtnBillVyberClick() { Compose(receipt::Operation::Withdrawal); }

  // True while copies are being written.
  bool printing() const { return printing_; }

  QLabel* vatLabel(int row) const { return vatLabels_[row]; }
  QComboBox* kindBox(int row) const { return kinds_[row]; }
  QLineEdit* itemEdit(int row) const { return items_[row]; }
  QLineEdit* priceEdit(int row) const { return prices_[row]; }
  QLabel* sumLabel() const { return sum_; }
  QLineEdit* paymentEdit(int row) const { return amounts_[row]; }
  QLabel* currencyLabel(int row) const { return currencies_[row]; }
  QLineEdit* copiesEdit() const { return copies_; }
  QPushButton* printButton() const { return printBtn_; }
  QPushButton* depositButton() const { return depositBtn_; }
  QPushButton* withdrawalButton() const { return withdrawalBtn_; }

 private:
  void Compose(receipt::Operation operation);
  void StartCopies(std::string command, int copies);
  // Once the copies job has ended: the status bar says how it ended.
  void CopiesEnded(receipt::CopiesOutcome outcome, int written, int copies, bool cancelled);
  void ShowSum(const QString& text);
  void SetCurrency(int row, const std::string& label, const std::string& name);
  char separator() const;
  void showError(const char* text);

  std::array<QLabel*, receipt::kItemRows> vatLabels_{};
  std::array<QComboBox*, receipt::kItemRows> kinds_{};
  std::array<QLineEdit*, receipt::kItemRows> items_{};
  std::array<QLineEdit*, receipt::kItemRows> prices_{};
  QLabel* sum_ = nullptr;
  std::array<QLineEdit*, receipt::kPaymentRows> amounts_{};
  std::array<QLabel*, receipt::kPaymentRows> currencies_{};
  // The currency labels as the module stores them: sent back unchanged.
  std::array<std::string, receipt::kPaymentRows> currencyBytes_{};
  QLineEdit* copies_ = nullptr;
  QAbstractSpinBox* copiesUpDown_ = nullptr;
  QPushButton* printBtn_ = nullptr;
  QPushButton* depositBtn_ = nullptr;
  QPushButton* withdrawalBtn_ = nullptr;
  bool paymentEntered_ = false;  // "Vklad" and "Výber" follow the link from then on
  bool printing_ = false;
  int copiesRun_ = 0;  // the progress posts of an ended run are dropped
};
