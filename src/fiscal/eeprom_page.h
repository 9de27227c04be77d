#pragma once
// "Eeprom": the whole configuration image to a file and back, and the
// module's master reset with its counter. Shown only in setup mode.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "editors/editor_page.h"
#include "model/backup_sidecar.h"
#include "model/image_compare.h"
#include "model/memory_image.h"

class BackupList;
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
  // "Zapíš vybrané": only the fields checked in the compare list, from the
  // compared file: password, automatic backup, the blocks holding them read
  // again, the chosen bytes put in, those blocks written; then the list is
  // built again from the module.
  void BtnCompareWriteClick();

  // "Zoznam záloh": the backups of the connected module ("Všetky moduly": of all).
  void BtnBackupsReloadClick();
  // "Porovnaj s FM": the chosen backup against the module, in the compare list.
  void BtnBackupCompareClick();
  // "Obnov": the chosen backup written as "Zapíš do FM" writes a file.
  void BtnBackupRestoreClick();

  // Nothing here reads on show or after a connection.
  void PageShown() override {}
  void ReloadVisible() override {}

  QGroupBox* fileGroupBox() const { return fileGroup; }
  QGroupBox* resetGroupBox() const { return resetGroup; }
  QPushButton* saveToFileButton() const { return BtnEepromLoad; }
  QPushButton* writeFileButton() const { return BtnEepromSave; }
  QPushButton* resetCountReloadButton() const { return BtnResetReload; }
  QPushButton* resetButton() const { return BtnMakeReset; }
  QPushButton* compareFileButton() const { return BtnCompare; }
  ImageCompareList* compareView() const { return compareList; }
  BackupList* backupView() const { return backupList; }
  QLabel* resetCountLabel() const { return LabelResetCount; }

  // The image file of the last automatic backup this page took; empty: none.
  const std::string& lastBackup() const { return lastBackup_; }

 private:
  QGroupBox *fileGroup = nullptr, *resetGroup = nullptr;
  QPushButton *BtnEepromLoad = nullptr, *BtnEepromSave = nullptr, *BtnResetReload = nullptr,
              *BtnMakeReset = nullptr, *BtnCompare = nullptr;
  ImageCompareList* compareList = nullptr;
  BackupList* backupList = nullptr;
  QLabel* LabelResetCount = nullptr;

  // "Zapíš do FM" and "Obnov" once the file is chosen.
  void restoreFromFile(const std::string& path);
  // "Porovnaj so súborom" and "Porovnaj s FM" once the file is chosen.
  void compareWithFile(const std::string& path);
  // The module, read now, against file (name: for the summary); false when
  // the read failed, and the list and its file stay as they were.
  bool showComparison(const MemoryImage& file, const QString& name);
  // "Zapíš vybrané" is offered while connected with a row checked.
  void updateWriteChosen();
  // The chosen bytes into the blocks just read and those blocks written one by
  // one; the blocks written, in order.
  std::vector<uint16_t> writeChosenBlocks(const std::vector<CompareField>& fields, const std::string& password);

  // Who the module is, for the backup's name and sidecar and for the origin
  // check: serials, firmware, activation. nullopt when the module did not answer.
  std::optional<BackupSidecar> readModuleFacts();
  // The module's whole image through the backup's read; the pages' image is
  // left as it was.
  std::optional<MemoryImage> readModuleImage();
  // The automatic backup before operation (facts: already read, or nullopt).
  // True: go on (the backup is kept, or the user chose to go on without one).
  bool backupBefore(std::string_view operation, std::optional<BackupSidecar> facts = std::nullopt);
  // An image file whose sidecar names another module or firmware is written
  // only when the user says so.
  bool originConfirmed(const std::string& imagePath, const std::optional<BackupSidecar>& module);

  std::string lastBackup_;
  // The file the compare list shows, kept for "Zapíš vybrané".
  std::optional<MemoryImage> compareFile_;
  QString compareFileName_;

  // Reads the counter into LabelResetCount; nullopt when the read failed.
  std::optional<int> readResetCounter();
};
