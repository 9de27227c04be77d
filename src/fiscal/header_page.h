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

  // Handlers.
  void TabSheetHeaderShow();
  void BtnReload_p_headClick();
  void BtnSave_p_headClick();
  void BtnHeadReloadClick();
  void BtnHeadSaveClick();
  // "Načítaj z" / "Ulož ako" beside each header: its text from or into a text file.
  void loadFiscalHeaderFile() { loadTextFile(Edit_p_head); }
  void saveFiscalHeaderFile() { saveTextFile(Edit_p_head); }
  void loadSupplementalHeaderFile() { loadTextFile(Edit_e_head); }
  void saveSupplementalHeaderFile() { saveTextFile(Edit_e_head); }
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
  // A new connection reads both headers again: nothing of the last module is written to this one.
  void ReloadVisible() override;
  // The prompt names what its Yes saves; an unsaved fiscal-header edit stays on the page.
  void Leave() override;

  // The fiscal header was read on the current connection: only then may it be written.
  bool fiscalHeaderReadOnThisConnection() const;
  // The fiscal header memo holds an edit not yet in the fiscal memory.
  bool fiscalHeaderUnsaved() const { return pHeadUnsaved_; }

  // The fiscal header group.
  QPlainTextEdit* fiscalMemo() const { return Edit_p_head; }
  QLabel* slotCounter() const { return lbl_p_head; }  // "0/0", "0/1", "1/1"
  QPushButton* fiscalLoadFileButton() const { return fiscalLoadFileBtn_; }
  QPushButton* fiscalReloadButton() const { return BtnReload_p_head; }
  QPushButton* fiscalSaveButton() const { return BtnSave_p_head; }
  QPushButton* fiscalSaveFileButton() const { return fiscalSaveFileBtn_; }
  QComboBox* fiscalSequenceBox() const { return fiscalSequences_; }
  QPushButton* fiscalAddSequenceButton() const { return BtnAddHeadSeqProm; }
  // The supplemental header group.
  QPlainTextEdit* supplementalMemo() const { return Edit_e_head; }
  QLineEdit* underlineSymbolEdit() const { return Edit_e_symbol_head; }
  QLineEdit* underlineLengthEdit() const { return Edit_e_long_underline_head; }
  QLineEdit* printerInitEdit() const { return Edit_e_prn_init; }
  QPushButton* supplementalLoadFileButton() const { return supplementalLoadFileBtn_; }
  QPushButton* supplementalReloadButton() const { return BtnHeadReload; }
  QPushButton* supplementalSaveButton() const { return BtnHeadSave; }
  QPushButton* supplementalSaveFileButton() const { return supplementalSaveFileBtn_; }
  QComboBox* supplementalSequenceBox() const { return supplementalSequences_; }
  QPushButton* supplementalAddSequenceButton() const { return BtnAddHeadSeq; }
  // The graphic logo group.
  QLineEdit* logoPathEdit() const { return Edit_gr_path; }
  QPushButton* logoLoadButton() const { return GrHeadLoadFrom; }
  QPushButton* logoSaveButton() const { return BtnGrHeadSave; }
  QPushButton* logoRemoveButton() const { return BtnGrHeadOdstranit; }
  QCheckBox* printLogoCheck() const { return Check_e_gr_head; }

 private:
  QGroupBox* buildFiscalGroup();
  QGroupBox* buildSupplementalGroup();
  QGroupBox* buildLogoGroup();  // header_page_logo.cpp
  void loadTextFile(QPlainTextEdit* memo);
  void saveTextFile(QPlainTextEdit* memo);
  void appendSequence(QComboBox* box, QPlainTextEdit* memo);
  void setCounter(const QString& text);
  void sendHeaderChanged();
  // keepEdit: an unsaved edit of the memo stays (the slot's state is still taken from the module).
  void readFiscalHeader(bool keepEdit);
  void fillFiscalMemo(const QString& text);
  bool askFiscalHeaderWrite(bool overValid);
  // The logo writes send whole blocks around their bytes; those come from the
  // supplemental header's read, so they wait for one on this connection.
  bool eepromReadOk() const;
  void setEepromRead(bool ok);

  // What the last reads brought, put back as it was for fields left untouched.
  header::RecordCopy pHeadCopy_ = header::FiscalHeaderCopy();
  header::RecordCopy eHeadCopy_ = header::SupplementalTextCopy();
  header::RecordCopy prnInitCopy_ = header::PrinterInitCopy();
  bool pHeadEdited_ = true, eHeadEdited_ = true, prnInitEdited_ = true;
  uint64_t eepromConnection_ = 0;  // LinkOwner::Connections() at the last supplemental read; 0: none
  uint64_t pHeadConnection_ = 0;  // LinkOwner::Connections() at the last fiscal-header read; 0: none
  bool pHeadUnsaved_ = false;     // the user typed in the fiscal header since it was last read or written
  bool eChanged_ = false;         // the same for the supplemental header's fields
  bool filling_ = false;          // the page itself is filling the fields

  // Controls; those without a name of their own keep their old one as objectName
  // (btn1, btn5, BitBtn5, BitBtn8, zComboBoxHeadProm, zComboBoxHead).
  QPlainTextEdit *Edit_p_head = nullptr, *Edit_e_head = nullptr;
  QLabel* lbl_p_head = nullptr;
  QPushButton *fiscalLoadFileBtn_ = nullptr, *BtnReload_p_head = nullptr, *BtnSave_p_head = nullptr,
              *fiscalSaveFileBtn_ = nullptr;
  QComboBox* fiscalSequences_ = nullptr;
  QPushButton* BtnAddHeadSeqProm = nullptr;
  QLineEdit *Edit_e_symbol_head = nullptr, *Edit_e_long_underline_head = nullptr, *Edit_e_prn_init = nullptr;
  QPushButton *supplementalLoadFileBtn_ = nullptr, *BtnHeadReload = nullptr, *BtnHeadSave = nullptr,
              *supplementalSaveFileBtn_ = nullptr;
  QComboBox* supplementalSequences_ = nullptr;
  QPushButton* BtnAddHeadSeq = nullptr;
  QLineEdit* Edit_gr_path = nullptr;
  QPushButton *GrHeadLoadFrom = nullptr, *BtnGrHeadSave = nullptr, *BtnGrHeadOdstranit = nullptr;
  QCheckBox* Check_e_gr_head = nullptr;
};
