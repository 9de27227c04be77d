#pragma once
// "Zaokrúhlenie": three rounding rules (VAT, the final sum, the informative
// price), read with ESC ! z and written rule by rule with ESC + z.
#include <array>

#include "editors/editor_page.h"
#include "editors/rounding_commands.h"

class QLineEdit;
class QPushButton;

class RoundingPage : public EditorPage {
  Q_OBJECT

 public:
  explicit RoundingPage(PageHost& host, QWidget* parent = nullptr);

  void Reload() override;
  void Save() override;

  // Rule r is 1-based.
  QLineEdit* validNumberEdit(int r) const { return valid_[r - 1]; }
  QLineEdit* coefficientEdit(int r) const { return coef_[r - 1]; }

 private:
  std::array<QLineEdit*, rounding::kRuleCount> valid_{};  // PlatneCislo1 ... 3
  std::array<QLineEdit*, rounding::kRuleCount> coef_{};   // Koef1 ... 3
};
