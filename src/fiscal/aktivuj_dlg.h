#pragma once
// "Aktivácia": the last look at the tax code and the receipt header before
// the fiscal memory is activated for good.
#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;

class AktivujDlg : public QDialog {
  Q_OBJECT

 public:
  explicit AktivujDlg(QWidget* parent = nullptr);

  // Shows the two values; the header is screen text (lines, no line ends kept).
  void setValues(const QString& taxCode, const QString& header);
  // Modal, centred over the parent; true for "Aktivuj".
  bool ask();

  QLabel* taxCodeLabel() const { return Edit_p_dkp; }
  QPlainTextEdit* headerView() const { return Edit_p_head; }
  QPushButton* activateButton() const { return BtnAktivuj; }
  QPushButton* cancelButton() const { return BtnCancel; }

 private:
  QLabel* Edit_p_dkp = nullptr;
  QPlainTextEdit* Edit_p_head = nullptr;
  QPushButton *BtnAktivuj = nullptr, *BtnCancel = nullptr;
};
