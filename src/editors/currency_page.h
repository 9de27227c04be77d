#pragma once
// "Mena": the active and the dual currency, the exchange rate and the text
// printed before the dual price. The text lives in the image (block 62); the
// currencies and the rate go by the commands ESC ! M and ESC + M.
#include "editors/editor_page.h"

class QComboBox;
class QLineEdit;
class QPushButton;

class CurrencyPage : public EditorPage {
  Q_OBJECT

 public:
  explicit CurrencyPage(PageHost& host, QWidget* parent = nullptr);

  void Reload() override;
  void Save() override;
  // Ctrl+D does nothing here, although the page has "Štandartné".
  QAbstractButton* shortcutButton(PageShortcut which) const override;

  // The currencies came with the page's block on this connection: only then may it be written.
  bool currencyReadOnThisConnection() const;

  QComboBox* activeCombo() const { return active_; }
  QComboBox* dualCombo() const { return dual_; }
  QLineEdit* dualTextEdit() const { return dualText_; }
  QLineEdit* rateEdit() const { return rate_; }

 private:
  uint64_t currencyConnection_ = 0;  // LinkOwner::Connections() at the last currency reply; 0: none
  QComboBox* active_ = nullptr;   // ComboBox_aktiv_mena
  QComboBox* dual_ = nullptr;     // ComboBox_dual_mena
  QLineEdit* dualText_ = nullptr;  // Edit_e_dual_text
  QLineEdit* rate_ = nullptr;     // Edit_e_euro_kurz
};
