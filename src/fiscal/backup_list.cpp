/*
 * Shows the automatic backups in a three-column tree and keeps the entries behind its rows, so a
 * row's index maps back to its image path. ShowBackups replaces both the rows and the entries and
 * selects the first row. ChosenPath and updateButtons rely on that pairing. The buttons and the
 * all-modules box only emit signals: loading, comparing and restoring happen in whoever listens.
 */
#include "fiscal/backup_list.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "editors/page_widgets.h"

namespace {

// Every field is zero-padded: a day of 3 and an hour of 9 show as 03 and 09, and the year pads to
// four digits.
QString TimeText(const LocalDateTime& t) {
  return QStringLiteral("%1.%2.%3 %4:%5:%6")
      .arg(t.day, 2, 10, QLatin1Char('0'))
      .arg(t.month, 2, 10, QLatin1Char('0'))
      .arg(t.year, 4, 10, QLatin1Char('0'))
      .arg(t.hour, 2, 10, QLatin1Char('0'))
      .arg(t.minute, 2, 10, QLatin1Char('0'))
      .arg(t.second, 2, 10, QLatin1Char('0'));
}

}  // namespace

// Each known operation name maps to its list label. Any other name is shown as stored, so an
// operation without a label still lists.
QString BackupOperationText(const std::string& operation) {
  if (operation == kBackupBeforeRestore) return QStringLiteral("zápis obrazu");
  if (operation == kBackupBeforeReset) return QStringLiteral("master reset");
  if (operation == kBackupBeforeSelective) return QStringLiteral("zápis vybraných polí");
  return QString::fromStdString(operation);
}

BackupList::BackupList(QWidget* parent) : QGroupBox(QStringLiteral("Zálohy"), parent) {
  setObjectName("backupGroup");
  setAccessibleName(title());
  LabelBackups = new QLabel(QStringLiteral("Zoznam záloh zatiaľ nenačítaný."), this);
  LabelBackups->setObjectName("LabelBackups");
  LabelBackups->setAccessibleName(LabelBackups->text());
  LabelBackups->setAccessibleDescription(title());
  LabelBackups->setTextInteractionFlags(Qt::TextSelectableByMouse);

  ListBackups = new QTreeWidget(this);
  ListBackups->setObjectName("ListBackups");
  ListBackups->setAccessibleName(QStringLiteral("Zálohy"));
  ListBackups->setHeaderLabels({QStringLiteral("Čas"), QStringLiteral("Operácia"), QStringLiteral("Výrobné číslo")});
  ListBackups->setRootIsDecorated(false);
  ListBackups->setAlternatingRowColors(true);
  ListBackups->setUniformRowHeights(true);
  ListBackups->header()->setSectionResizeMode(QHeaderView::ResizeToContents);

  CheckAllModules = new QCheckBox(QStringLiteral("Všetky moduly"), this);
  CheckAllModules->setObjectName("CheckAllModules");
  CheckAllModules->setAccessibleName(CheckAllModules->text());
  BtnBackupsReload = MakeButton(QStringLiteral("Zoznam záloh"), "BtnBackupsReload", this);
  BtnBackupCompare = MakeButton(QStringLiteral("Porovnaj s FM"), "BtnBackupCompare", this);
  BtnBackupRestore = MakeButton(QStringLiteral("Obnov"), "BtnBackupRestore", this);
  BtnBackupRestore->setToolTip(QStringLiteral("zapíše vybranú zálohu do FM (heslo ako pri \"Zapíš do FM\")"));

  connect(BtnBackupsReload, &QPushButton::clicked, this, &BackupList::reloadRequested);
  // Ticking or clearing the box reloads at once, since it changes whose backups the list holds.
  connect(CheckAllModules, &QCheckBox::toggled, this, &BackupList::reloadRequested);
  connect(BtnBackupCompare, &QPushButton::clicked, this, &BackupList::compareRequested);
  connect(BtnBackupRestore, &QPushButton::clicked, this, &BackupList::restoreRequested);
  // Moving the current row enables or disables Compare and Restore to match.
  connect(ListBackups, &QTreeWidget::currentItemChanged, this, [this] { updateButtons(); });

  auto* top = new QHBoxLayout;
  top->addWidget(LabelBackups, 1);
  top->addWidget(CheckAllModules);
  top->addWidget(BtnBackupsReload);
  top->addWidget(BtnBackupCompare);
  top->addWidget(BtnBackupRestore);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(ListBackups, 1);
  // Called once here, so Compare and Restore start disabled while the list is still empty.
  updateButtons();
}

void BackupList::ShowBackups(std::vector<BackupEntry> entries, const QString& what) {
  // The entries are taken by value and moved in, so the list owns the copy its rows index into.
  entries_ = std::move(entries);
  ListBackups->clear();
  for (const BackupEntry& e : entries_) {
    // Rows are appended in the entries' order, so row i stands for entries_[i]. If the rows were
    // reordered, ChosenPath would return another entry's path.
    auto* row = new QTreeWidgetItem(ListBackups);
    row->setText(0, TimeText(e.name.taken));
    row->setText(1, BackupOperationText(e.name.operation));
    row->setText(2, QString::fromStdString(e.name.fiscalSerial));
    // The full image path is shown only as the first column's tool tip.
    row->setToolTip(0, QString::fromStdString(e.imagePath));
  }
  // With no entries, the line says none were found for whose backups these are. Otherwise the
  // count follows the colon: three entries end it with ": 3".
  LabelBackups->setText(entries_.empty() ? QStringLiteral("Žiadne zálohy %1.").arg(what)
                                         : QStringLiteral("Zálohy %1: %2").arg(what).arg(entries_.size()));
  LabelBackups->setAccessibleName(LabelBackups->text());
  // The first entry becomes current. With none, no row is current and both buttons stay disabled.
  if (!entries_.empty()) ListBackups->setCurrentItem(ListBackups->topLevelItem(0));
  updateButtons();
}

std::optional<std::string> BackupList::ChosenPath() const {
  const int row = ListBackups->indexOfTopLevelItem(ListBackups->currentItem());
  // indexOfTopLevelItem gives -1 when no item is current. The bounds check turns that, like a row
  // beyond the entries, into nullopt.
  if (row < 0 || static_cast<size_t>(row) >= entries_.size()) return std::nullopt;
  return entries_[static_cast<size_t>(row)].imagePath;
}

void BackupList::updateButtons() {
  // The buttons depend only on a row being chosen; the page adds its own conditions when it
  // registers them.
  const bool chosen = ChosenPath().has_value();
  BtnBackupCompare->setEnabled(chosen);
  BtnBackupRestore->setEnabled(chosen);
}
