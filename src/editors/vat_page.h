#pragma once
// "DPH": the VAT rates in force and the VAT-change log (fiscal memory), the
// rounding level and "Zobraz rozpis DPH" (configuration image); new rates and
// the level go to the module by command, which records them itself.
#include <array>

#include "editors/editor_page.h"
#include "editors/vat_commands.h"

class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTreeWidget;

class VatPage : public EditorPage {
  Q_OBJECT

 public:
  explicit VatPage(PageHost& host, QWidget* parent = nullptr);

  void Reload() override;
  // "Zapíš do FM" of "Daňové hladiny" (also Ctrl+N).
  void Save() override;
  // "Zapíš do FM" of "Zaokrúhlovanie".
  void SaveRoundingLevel();

  QLineEdit* rateEdit(int n) const { return rates_[n - 1]; }  // EditDph1 ... 5
  QLabel* counterLabel() const { return counter_; }
  QCheckBox* dphBitCheck() const { return dphBit_; }
  QRadioButton* levelRadio(int n) const { return levels_[n - 1]; }  // e_zaokr_cb1 ... 5
  QTreeWidget* changeLog() const { return log_; }
  QPushButton* roundingSaveButton() const { return saveLevelBtn_; }

 private:
  void send(const std::string& command);

  std::array<QLineEdit*, vat::kRateCount> rates_{};
  std::array<QRadioButton*, 5> levels_{};
  QButtonGroup* levelGroup_ = nullptr;
  QLabel* counter_ = nullptr;     // lbl_p_dph
  QCheckBox* dphBit_ = nullptr;   // Check_e_dphbit
  QTreeWidget* log_ = nullptr;    // ListViewDPH
  QPushButton* reloadBtn_ = nullptr;
  QPushButton* saveRatesBtn_ = nullptr;   // BtnDphSave
  QPushButton* saveLevelBtn_ = nullptr;   // BtnDphSaveZaokr
  QPushButton* defaultsBtn_ = nullptr;
};
