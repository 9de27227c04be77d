#pragma once
// "Eeprom": the whole configuration image to a file and back, and the
// module's master reset with its counter. Shown only in setup mode.
#include <optional>

#include "editors/editor_page.h"

class ImageCompareList;
class QGroupBox;
class QLabel;
class QPushButton;

class EepromPage : public EditorPage {
  Q_OBJECT

 public:
  explicit EepromPage(PageHost& host, QWidget* parent = nullptr);

  // Module -> file: "Ulož nastavenie do súboru/ulož ako".
  void BtnEepromLoadClick();
  // File -> module: "Zapíš do FM".
  void BtnEepromSaveClick();
  // Master-reset counter ("Načítaj z FM"); also run when the setup page is shown.
  void BtnResetReloadClick();
  // "Vykonaj": asks (No by default), takes the password, sends the reset and
  // reports from the counter read before and after it.
  void BtnMakeResetClick();
  // "Porovnaj so súborom": the module's image against an image file, field by field.
  void BtnCompareClick();
  // "Ulož zoznam": the list of differences as a text file.
  void BtnCompareSaveClick();

  // Nothing here reads on show or after a connection.
  void PageShown() override {}
  void ReloadVisible() override {}

  QGroupBox *fileGroup, *resetGroup;
  QPushButton *BtnEepromLoad, *BtnEepromSave, *BtnResetReload, *BtnMakeReset, *BtnCompare;
  ImageCompareList* compareList;
  QLabel* LabelResetCount;

 private:
  // Reads the counter into LabelResetCount; nullopt when the read failed.
  std::optional<int> readResetCounter();
};
