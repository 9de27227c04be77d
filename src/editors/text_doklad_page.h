#pragma once
// "Texty" / "Texty v doklade": the VAT breakdown texts, the receipt footer
// and its underline.
#include "editors/text_sub_page.h"

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class TextDokladPage : public TextSubPage {
  Q_OBJECT

 public:
  explicit TextDokladPage(PageHost& host, QWidget* parent = nullptr);
  // StringChanged
  bool StringChanged() const { return changed(); }

  // "Pridaj": appends the selected print sequence to "Patička dokladu".
  void BtnAddSequenceClick();
  // Refills zComboBox from the print sequences of the settings file.
  void LoadPrintSequences();

 protected:
  void decodeExtra() override;
  bool encodeExtra() override;

 private:
  QPlainTextEdit* footer_;
  QLineEdit* symbol_;
  QLineEdit* length_;
  QComboBox* sequences_;
  QPushButton* add_;
};
