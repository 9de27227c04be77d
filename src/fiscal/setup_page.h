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

  // Controls, named as the rest of the tool and its tests refer to them.
  QLabel *dic_label, *ico_label, *icdph_label;
  QLabel* clockLabel;
  QPushButton* BtnSetDate;
  QLineEdit *Edit_e_manufacturer, *Edit_p_dkp, *Edit_e_pred_dkp;
  QDateEdit* DateTimeSetup;
  QTimeEdit* TimeSetup;
  QPushButton *BtnSetupReload, *BtnSetupSave, *BtnAktivuj;
  QLabel *Label_p_vyrcis, *aktivMemLbl;
  QComboBox *Combo_e_baud, *Combo_e_handshake;
  QSpinBox* Edit_e_id_kb6100;
  QCheckBox *Check_e_testbit, *Check_e_printer, *Check_e_uzavierky;
  QLabel *CID, *FlashVersion, *FMVersion;
  QPushButton *BtnISetupReload, *BtnISetupSave;

 private:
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
