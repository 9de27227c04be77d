#pragma once
// "Hlavička": the fiscal header written once into the fiscal memory, the
// supplemental header with its underline and the printer initialisation in
// the configuration image, print sequences to insert, header text files, and
// the graphic logo printed with the header.
//
// Ctrl+R / Ctrl+N and the unsaved-changes prompt act on the supplemental
// header; the fiscal header has its own buttons only (it can be written once).
#include "editors/editor_page.h"
#include "fiscal/header_records.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class HeaderPage : public EditorPage {
  Q_OBJECT

 public:
  explicit HeaderPage(PageHost& host, QWidget* parent = nullptr);

  // Handlers, named after their controls.
  void TabSheetHeaderShow();
  void BtnReload_p_headClick();
  void BtnSave_p_headClick();
  void BtnHeadReloadClick();
  void BtnHeadSaveClick();
  void btn1Click() { loadTextFile(Edit_p_head); }
  void btn5Click() { saveTextFile(Edit_p_head); }
  void BitBtn5Click() { loadTextFile(Edit_e_head); }
  void BitBtn8Click() { saveTextFile(Edit_e_head); }
  void BtnAddHeadSeqPromClick();
  void BtnAddHeadSeqClick();
  void GrHeadLoadFromClick();
  void BtnGrHeadSaveClick();
  void BtnGrHeadOdstranitClick();

  // HeaderChanged
  bool HeaderChanged() const { return changed(); }

  // EditorPage
  void Reload() override { BtnHeadReloadClick(); }
  void Save() override { BtnHeadSaveClick(); }
  void PageShown() override;

  // Controls, named as the rest of the tool and its tests refer to them.
  QPlainTextEdit *Edit_p_head, *Edit_e_head;
  QLabel* lbl_p_head;
  QPushButton *btn1, *BtnReload_p_head, *BtnSave_p_head, *btn5;
  QComboBox* zComboBoxHeadProm;
  QPushButton* BtnAddHeadSeqProm;
  QLineEdit *Edit_e_symbol_head, *Edit_e_long_underline_head, *Edit_e_prn_init;
  QPushButton *BitBtn5, *BtnHeadReload, *BtnHeadSave, *BitBtn8;
  QComboBox* zComboBoxHead;
  QPushButton* BtnAddHeadSeq;
  QLineEdit* Edit_gr_path;
  QPushButton *GrHeadLoadFrom, *BtnGrHeadSave, *BtnGrHeadOdstranit;
  QCheckBox* Check_e_gr_head;

 private:
  QGroupBox* buildFiscalGroup();
  QGroupBox* buildSupplementalGroup();
  QGroupBox* buildLogoGroup();  // header_page_logo.cpp
  void loadTextFile(QPlainTextEdit* memo);
  void saveTextFile(QPlainTextEdit* memo);
  void appendSequence(QComboBox* box, QPlainTextEdit* memo);
  void setCounter(const QString& text);
  void sendHeaderChanged();
  // The logo writes send whole blocks around their bytes; those come from the
  // supplemental header's read, so they wait for one.
  // Read whole on the connection in force (not one of an earlier module).
  bool eepromReadOk() const { return eepromRead_ && readOnThisConnection(); }
  void setEepromRead(bool ok);

  // What the last reads brought, put back as it was for fields left untouched.
  header::RecordCopy pHeadCopy_ = header::FiscalHeaderCopy();
  header::RecordCopy eHeadCopy_ = header::SupplementalTextCopy();
  header::RecordCopy prnInitCopy_ = header::PrinterInitCopy();
  bool pHeadEdited_ = true, eHeadEdited_ = true, prnInitEdited_ = true;
  bool eepromRead_ = false;
};
