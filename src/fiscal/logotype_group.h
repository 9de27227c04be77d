#pragma once
// "Fiskálny LOGOTYP" on the "Konfigurácia" page: a logotype file from the
// settings file's list or chosen by hand, written once into the fiscal memory
// with the verified record write.
#include <QGroupBox>

class PageHost;
class SetupPage;
class QComboBox;
class QLineEdit;
class QPushButton;

class LogotypeGroup : public QGroupBox {
  Q_OBJECT

 public:
  explicit LogotypeGroup(PageHost& host, QWidget* parent = nullptr);

  // Handlers, named after their controls.
  void LogotypComboBoxChange(int index);
  void BtnOpenLogotypClick();
  void BtnSaveLogotypClick();

  QComboBox* logotypeBox() const { return LogotypComboBox; }
  QLineEdit* logotypePathEdit() const { return EditLogotyp; }
  QPushButton* openButton() const { return BtnOpenLogotyp; }
  QPushButton* writeButton() const { return BtnSaveLogotyp; }

 private:
  QComboBox* LogotypComboBox = nullptr;
  QLineEdit* EditLogotyp = nullptr;
  QPushButton *BtnOpenLogotyp = nullptr, *BtnSaveLogotyp = nullptr;
  PageHost& host_;
};

// Puts the group into the setup page's place for it.
LogotypeGroup* AddLogotypeGroup(PageHost& host, SetupPage& page);
