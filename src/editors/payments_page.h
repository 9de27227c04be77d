#pragma once
// "Platidla" (a sub-page of "Texty"): the names and currency labels of the
// sixteen payment slots, the hidden currency field and "Doplň hotovosť".
// Its save waits for the write, then tells the module the payments changed.
#include <array>

#include "editors/editor_page.h"
#include "editors/payments_fields.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

class PaymentsPage : public EditorPage {
  Q_OBJECT

 public:
  explicit PaymentsPage(PageHost& host, QWidget* parent = nullptr);

  void Reload() override;
  void Save() override;

  // Slot n is 1-based, as in the control names.
  QLineEdit* payEdit(int n) const { return pay_[n - 1]; }
  QLineEdit* currencyEdit(int n) const { return currency_[n - 1]; }
  QLineEdit* menaEdit() const { return mena_; }
  QCheckBox* showPayCheck() const { return showPay_; }

 private:
  std::array<QLineEdit*, payments::kSlots> pay_{};       // Edit_e_pay1 ... 16
  std::array<QLineEdit*, payments::kSlots> currency_{};  // Edit_e_currency1 ... 16
  std::array<QLabel*, payments::kSlots> captions_{};
  QLineEdit* mena_ = nullptr;   // Edit_e_currency
  QCheckBox* showPay_ = nullptr;  // Check_e_showpay
};
