#include "editors/port_combo.h"

#include <QComboBox>

void FillPortCombo(QComboBox* combo, const std::vector<PortChoice>& choices, const std::string& select) {
  combo->clear();
  for (const PortChoice& c : choices)
    combo->addItem(QString::fromStdString(PortChoiceLabel(c)), QString::fromStdString(c.path));
  combo->setCurrentIndex(combo->findData(QString::fromStdString(select)));
}

std::string ComboPortPath(const QComboBox* combo) {
  if (combo->currentIndex() < 0) return {};
  const QVariant data = combo->currentData();
  // An entry added without a path (by hand) is opened by its text.
  return (data.isValid() ? data.toString() : combo->currentText()).toStdString();
}
