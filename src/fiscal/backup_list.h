#pragma once
// "Zálohy" on the "Eeprom" page: the automatic backups kept in the user's data
// folder (of the connected module, or of all modules), newest first, with
// "Porovnaj s FM" and "Obnov" for the chosen one.
#include <QGroupBox>
#include <optional>
#include <string>
#include <vector>

#include "service/backup_store.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QTreeWidget;

class BackupList : public QGroupBox {
  Q_OBJECT

 public:
  explicit BackupList(QWidget* parent = nullptr);

  // what: whose backups these are, for the summary line.
  void ShowBackups(std::vector<BackupEntry> entries, const QString& what);
  // The chosen backup's image file; nullopt when none is chosen.
  std::optional<std::string> ChosenPath() const;

  QTreeWidget* tree() const { return ListBackups; }
  QLabel* summaryLabel() const { return LabelBackups; }
  QCheckBox* allModulesCheck() const { return CheckAllModules; }
  QPushButton* reloadButton() const { return BtnBackupsReload; }
  QPushButton* compareButton() const { return BtnBackupCompare; }
  QPushButton* restoreButton() const { return BtnBackupRestore; }

 signals:
  void reloadRequested();
  void compareRequested();
  void restoreRequested();

 private:
  QTreeWidget* ListBackups = nullptr;
  QLabel* LabelBackups = nullptr;
  QCheckBox* CheckAllModules = nullptr;
  QPushButton *BtnBackupsReload = nullptr, *BtnBackupCompare = nullptr, *BtnBackupRestore = nullptr;

  void updateButtons();

  std::vector<BackupEntry> entries_;
};

// The operation as the list shows it: "zápis obrazu", "master reset", or the name itself.
QString BackupOperationText(const std::string& operation);
