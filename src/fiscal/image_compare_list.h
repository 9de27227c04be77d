#pragma once
// The "Eeprom" page's list of differences between the module and an image
// file: one row per field (address, field, module's value, file's value), a
// summary line, and "Ulož zoznam" to keep the list as text. Each row has a
// check box; "Zapíš vybrané" writes the chosen fields of the file.
#include <QGroupBox>
#include <string>
#include <vector>

#include "model/image_compare.h"

class QLabel;
class QPushButton;
class QTreeWidget;

class ImageCompareList : public QGroupBox {
  Q_OBJECT

 public:
  explicit ImageCompareList(QWidget* parent = nullptr);

  // file: the file's name, for the summary.
  void ShowDifferences(std::vector<FieldDifference> differences, const QString& file);
  // The list as DifferencesText writes it (empty before the first comparison).
  std::string Text() const;
  bool HasResult() const { return shown_; }
  // The names of the checked rows, in list order.
  std::vector<std::string> ChosenNames() const;

  QTreeWidget* tree() const { return ListCompare; }
  QLabel* summaryLabel() const { return LabelCompare; }
  QPushButton* saveButton() const { return BtnCompareSave; }
  QPushButton* writeChosenButton() const { return BtnCompareWrite; }

 signals:
  void saveRequested();
  void writeChosenRequested();
  void chosenChanged();

 private:
  QTreeWidget* ListCompare = nullptr;
  QLabel* LabelCompare = nullptr;
  QPushButton* BtnCompareSave = nullptr;
  QPushButton* BtnCompareWrite = nullptr;
  std::vector<FieldDifference> differences_;
  bool shown_ = false;
  bool filling_ = false;
};
