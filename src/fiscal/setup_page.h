#pragma once
// "Konfigurácia": who the register is (fiscal identification, activation,
// serial numbers, firmware version), the module's line settings and test
// switches, and the clock set from the PC.
//
// Ctrl+R / Ctrl+N act on the module-setup group. Showing the page reads the
// identification, the module setup and the master-reset counter of the
// "Eeprom" page (found among the main window's children).

#include <functional>

#include "editors/editor_page.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTimeEdit;
class QTimer;

// What "Den aktivácie" shows while the fiscal memory holds no activation date.
inline constexpr const char* kNoActivationDateText = "neaktivovaný";
inline constexpr const char* kNoActivationTimeText = "—";

class SetupPage : public EditorPage {
  Q_OBJECT

 public:
  explicit SetupPage(PageHost& host, QWidget* parent = nullptr);

  // Handlers, named after their controls.
  void TabSheetSetupShow();
  // False when nothing could be read (not connected, failed or cancelled).
  bool BtnSetupReloadClick();
  void BtnSetupSaveClick();
  void BtnISetupReloadClick();
  void BtnISetupSaveClick();
  void BtnSetDateClick();
  // "AKTIVUJ FISKÁL" (activation_action.cpp).
  void BtnAktivujClick();

  // The search's user-interface steps that fill this page.
  void ShowIdentity(const QString& reply);  // FMVersion
  void ShowCardSerial(uint32_t serial);     // CID

  // EditorPage
  void Reload() override { BtnISetupReloadClick(); }
  void Save() override { BtnISetupSaveClick(); }
  void PageShown() override { TabSheetSetupShow(); }
  void ReloadVisible() override { TabSheetSetupShow(); }

  // "AKTIVUJ FISKÁL": shown in set-up mode, enabled while connected and
  // the activation is pending.
  QPushButton* aktivujButton() const { return BtnAktivuj; }
  // The "Aktivácia" question (tax code, header); null shows AktivujDlg.
  // True: the user confirmed.
  std::function<bool(const QString& taxCode, const QString& header)> confirmActivation;
  // Where the "Fiskálny LOGOTYP" group goes.
  QWidget* logotypeArea() const { return logotypeArea_; }

  // "Identifikácia fiskálu" and the clock.
  QLabel* taxIdLabel() const { return dic_label; }
  QLabel* companyIdLabel() const { return ico_label; }
  QLabel* vatIdLabel() const { return icdph_label; }
  QLabel* clockValueLabel() const { return clockLabel; }
  QPushButton* setClockButton() const { return BtnSetDate; }
  QLineEdit* serialNumberEdit() const { return Edit_e_manufacturer; }
  QLineEdit* registerTaxCodeEdit() const { return Edit_p_dkp; }
  QLineEdit* textBeforeTaxCodeEdit() const { return Edit_e_pred_dkp; }
  QDateEdit* activationDateEdit() const { return DateTimeSetup; }
  QTimeEdit* activationTimeEdit() const { return TimeSetup; }
  QPushButton* identificationReloadButton() const { return BtnSetupReload; }
  QPushButton* identificationSaveButton() const { return BtnSetupSave; }
  QLabel* fiscalMemorySerialLabel() const { return Label_p_vyrcis; }
  QLabel* activationStateLabel() const { return aktivMemLbl; }
  // "Konfigurácia modu KR5100".
  QComboBox* baudBox() const { return Combo_e_baud; }
  QComboBox* handshakeBox() const { return Combo_e_handshake; }
  QSpinBox* moduleIdBox() const { return Edit_e_id_kb6100; }
  QCheckBox* testModeCheck() const { return Check_e_testbit; }
  QCheckBox* powerFailTestCheck() const { return Check_e_printer; }
  QCheckBox* extendedClosingsCheck() const { return Check_e_uzavierky; }
  QLabel* cardSerialLabel() const { return CID; }
  QLabel* flashVersionLabel() const { return FlashVersion; }
  QLabel* moduleVersionLabel() const { return FMVersion; }
  QPushButton* moduleReloadButton() const { return BtnISetupReload; }
  QPushButton* moduleSaveButton() const { return BtnISetupSave; }

 private:
  QLabel *dic_label = nullptr, *ico_label = nullptr, *icdph_label = nullptr;
  QLabel* clockLabel = nullptr;
  QPushButton* BtnSetDate = nullptr;
  QLineEdit *Edit_e_manufacturer = nullptr, *Edit_p_dkp = nullptr, *Edit_e_pred_dkp = nullptr;
  QDateEdit* DateTimeSetup = nullptr;
  QTimeEdit* TimeSetup = nullptr;
  QPushButton *BtnSetupReload = nullptr, *BtnSetupSave = nullptr, *BtnAktivuj = nullptr;
  QLabel *Label_p_vyrcis = nullptr, *aktivMemLbl = nullptr;
  QComboBox *Combo_e_baud = nullptr, *Combo_e_handshake = nullptr;
  QSpinBox* Edit_e_id_kb6100 = nullptr;
  QCheckBox *Check_e_testbit = nullptr, *Check_e_printer = nullptr, *Check_e_uzavierky = nullptr;
  QLabel *CID = nullptr, *FlashVersion = nullptr, *FMVersion = nullptr;
  QPushButton *BtnISetupReload = nullptr, *BtnISetupSave = nullptr;

  QGroupBox* buildClockGroup();
  QGroupBox* buildIdentificationGroup();
  QGroupBox* buildModuleGroup();
  void registerControls();
  void tickClock();
  bool connected() const;
  bool askActivation(const QString& taxCode, const QString& header);
  void updateAktivuj();

  QTimer* clockTimer_;
  QWidget* logotypeArea_;
};
