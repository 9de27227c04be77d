#pragma once
// The document list beside the header view of "El. páska": "Načítaj zoznam"
// and the table of the rows read. The page runs the listing; the panel only
// shows the rows and tells which one the user chose.
#include <QGroupBox>
#include <vector>

class JournalRowsModel;
class QDateEdit;
class QLabel;
class QPushButton;
class QTreeView;

class JournalListPanel : public QGroupBox {
  Q_OBJECT

 public:
  explicit JournalListPanel(QWidget* parent = nullptr);

  JournalRowsModel* model() const { return model_; }
  QPushButton* loadButton() const { return BtnListLoad; }
  QTreeView* table() const { return GridHdrsList; }
  QDateEdit* fromDate() const { return DateListFrom; }
  QDateEdit* toDate() const { return DateListTo; }
  QPushButton* dateButton() const { return BtnListDates; }
  QPushButton* exportButton() const { return BtnListExport; }
  QPushButton* csvButton() const { return BtnListCsv; }
  // The rows selected, in list order.
  std::vector<int> selectedRows() const;
  // Selects exactly these rows (the first one scrolled into view).
  void selectRows(const std::vector<int>& rows);
  // "3000 dokladov" under the table, and its accessible name.
  void showCount();

 signals:
  // The user chose row r (click, keyboard).
  void rowChosen(int r);

 private:
  JournalRowsModel* model_ = nullptr;
  QPushButton* BtnListLoad = nullptr;
  QTreeView* GridHdrsList = nullptr;
  QLabel* count_ = nullptr;
  QDateEdit* DateListFrom = nullptr;
  QDateEdit* DateListTo = nullptr;
  QPushButton* BtnListDates = nullptr;
  QPushButton* BtnListExport = nullptr;
  QPushButton* BtnListCsv = nullptr;
};
