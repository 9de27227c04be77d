#pragma once
// The document list beside the header view of "El. páska": "Načítaj zoznam"
// and the table of the rows read. The page runs the listing; the panel only
// shows the rows and tells which one the user chose.
#include <QGroupBox>

class JournalRowsModel;
class QLabel;
class QPushButton;
class QTableView;

class JournalListPanel : public QGroupBox {
  Q_OBJECT

 public:
  explicit JournalListPanel(QWidget* parent = nullptr);

  JournalRowsModel* model() const { return model_; }
  QPushButton* loadButton() const { return BtnListLoad; }
  QTableView* table() const { return GridHdrsList; }
  // "3000 dokladov" under the table, and its accessible name.
  void showCount();

 signals:
  // The user chose row r (click, keyboard).
  void rowChosen(int r);

 private:
  JournalRowsModel* model_ = nullptr;
  QPushButton* BtnListLoad = nullptr;
  QTableView* GridHdrsList = nullptr;
  QLabel* count_ = nullptr;
};
