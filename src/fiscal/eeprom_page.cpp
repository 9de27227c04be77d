/*
 * Runs the Eeprom page: saving the module's image to a file, writing a file or backup to the
 * module, comparing either with the module, and the master reset. Reads land in the shared image
 * in s.eeprom. Saving and comparing copy its bytes first and put them back afterwards, so the
 * other pages keep their view. Restore checks the file and the password before it touches the
 * module. Restore and reset each take a backup before sending anything, and the reset is judged
 * only by the counter read before and after it.
 */
#include "fiscal/eeprom_page.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <filesystem>
#include <fstream>
#include <vector>

#include "editors/page_widgets.h"
#include "fiscal/backup_folder.h"
#include "fiscal/backup_list.h"
#include "fiscal/image_compare_list.h"
#include "model/backup_name.h"
#include "service/backup_store.h"
#include "model/image_compare.h"
#include "transfer/image_backup.h"
#include "transfer/setup_commands.h"
#include "transfer/setup_decode.h"
#include "model/eeprom_map.h"
#include "model/image_file.h"
#include "model/memory_image.h"
#include "transfer/device_services.h"
#include "transfer/dialogs.h"
#include "transfer/show_message_thread.h"
#include "transfer/transfer_texts.h"

namespace {

const char* const kBackupFailedText = "Chyba načítania";
const char* const kWrongPasswordText = "Nesprávne zadané heslo !";
const char* const kMasterResetQuestion = "Vykonať MASTER reset?\nNastavenie modulu sa vymaže.";
const char* const kMasterResetNotDoneText = "MASTER reset nebol vykonaný";

// Why a restore file was refused; the image and the module stay as they were.
std::string RestoreRefusal(const ImageFileResult& r) {
  // Short and long files name their byte count against kEepromImageSize; any other failure gets
  // the general text. Each ends by saying nothing was written, which holds because restoreFromFile
  // stops before any command.
  if (r.status == ImageFileStatus::ShortFile)
    return "Súbor nie je úplný obraz EEPROM (" + std::to_string(r.bytesRead) + " z " +
           std::to_string(kEepromImageSize) + " bajtov). Do FM sa nič nezapísalo.";
  if (r.status == ImageFileStatus::LongFile)
    return "Súbor nie je obraz EEPROM (" + std::to_string(r.bytesRead) + " bajtov, obraz má presne " +
           std::to_string(kEepromImageSize) + "). Do FM sa nič nezapísalo.";
  return "Súbor sa nedá prečítať. Do FM sa nič nezapísalo.";
}

// These are the same texts as RestoreRefusal without the sentence about the module, since
// comparing never writes.
std::string CompareRefusal(const ImageFileResult& r) {
  if (r.status == ImageFileStatus::ShortFile)
    return "Súbor nie je úplný obraz EEPROM (" + std::to_string(r.bytesRead) + " z " +
           std::to_string(kEepromImageSize) + " bajtov).";
  if (r.status == ImageFileStatus::LongFile)
    return "Súbor nie je obraz EEPROM (" + std::to_string(r.bytesRead) + " bajtov, obraz má presne " +
           std::to_string(kEepromImageSize) + ").";
  return "Súbor sa nedá prečítať.";
}

// mustExist is false so the user may name a new text file for the comparison list.
FileDialogRequest TextFileSaveRequest() {
  FileDialogRequest request;
  request.filter = "Textove subory (*.txt);;Vsetky subory (*)";
  request.defaultExtension = "txt";
  request.mustExist = false;
  request.kind = "text_list";
  return request;
}

}  // namespace

EepromPage::EepromPage(PageHost& host, QWidget* parent) : EditorPage(host, parent) {
  setObjectName("TabSheetEeprom");

  fileGroup = new QGroupBox(QStringLiteral("Načítanie/uloženie EEPROM zo súboru"), this);
  fileGroup->setObjectName("fileGroup");
  fileGroup->setAccessibleName(fileGroup->title());
  // BtnEepromLoad reads the module into a file, and BtnEepromSave writes a file into the module,
  // as their click handlers show.
  BtnEepromLoad = MakeButton(QStringLiteral("Ulož nastavenie do súboru/ulož ako"), "BtnEepromLoad", fileGroup);
  BtnEepromLoad->setToolTip(QStringLiteral("z EEPROM do súboru"));
  BtnEepromSave = MakeButton(QStringLiteral("Zapíš do FM"), "BtnEepromSave", fileGroup);
  BtnEepromSave->setToolTip(QStringLiteral("ze súboru do EEPROM"));
  auto* fileRow = new QHBoxLayout(fileGroup);
  fileRow->addWidget(BtnEepromLoad);
  fileRow->addWidget(BtnEepromSave);
  BtnCompare = MakeButton(QStringLiteral("Porovnaj so súborom"), "BtnCompare", fileGroup);
  BtnCompare->setToolTip(QStringLiteral("rozdiely EEPROM a súboru po poliach"));
  fileRow->addWidget(BtnCompare);
  fileRow->addStretch();
  compareList = new ImageCompareList(this);
  backupList = new BackupList(this);

  resetGroup = new QGroupBox(QStringLiteral("Master reset"), this);
  resetGroup->setObjectName("resetGroup");
  resetGroup->setAccessibleName(resetGroup->title());
  auto* countCaption = new QLabel(QStringLiteral("Počet MASTER resetov:"), resetGroup);
  // Shows 0 until the counter is first read from the module.
  LabelResetCount = new QLabel(QStringLiteral("0"), resetGroup);
  LabelResetCount->setObjectName("LabelResetCount");
  LabelResetCount->setAccessibleDescription(countCaption->text());
  LabelResetCount->setMinimumWidth(40);
  countCaption->setBuddy(LabelResetCount);
  BtnResetReload = MakeButton(QStringLiteral("Načítaj z FM"), "BtnResetReload", resetGroup);
  BtnMakeReset = MakeButton(QStringLiteral("Vykonaj"), "BtnMakeReset", resetGroup);
  auto* resetGrid = new QGridLayout(resetGroup);
  resetGrid->addWidget(countCaption, 0, 0);
  resetGrid->addWidget(LabelResetCount, 0, 1);
  resetGrid->addWidget(BtnResetReload, 1, 0);
  resetGrid->addWidget(BtnMakeReset, 1, 1);
  resetGrid->setColumnStretch(2, 1);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(fileGroup);
  layout->addWidget(resetGroup);
  layout->addWidget(backupList, 1);
  layout->addWidget(compareList, 1);

  connect(BtnEepromLoad, &QPushButton::clicked, this, [this] { BtnEepromLoadClick(); });
  connect(BtnEepromSave, &QPushButton::clicked, this, [this] { BtnEepromSaveClick(); });
  connect(BtnResetReload, &QPushButton::clicked, this, [this] { BtnResetReloadClick(); });
  connect(BtnMakeReset, &QPushButton::clicked, this, [this] { BtnMakeResetClick(); });
  connect(BtnCompare, &QPushButton::clicked, this, [this] { BtnCompareClick(); });
  connect(compareList, &ImageCompareList::saveRequested, this, [this] { BtnCompareSaveClick(); });
  connect(compareList, &ImageCompareList::writeChosenRequested, this, [this] { BtnCompareWriteClick(); });
  connect(compareList, &ImageCompareList::chosenChanged, this, [this] { updateWriteChosen(); });
  connect(backupList, &BackupList::reloadRequested, this, [this] { BtnBackupsReloadClick(); });
  connect(backupList, &BackupList::compareRequested, this, [this] { BtnBackupCompareClick(); });
  connect(backupList, &BackupList::restoreRequested, this, [this] { BtnBackupRestoreClick(); });

  for (QWidget* w : std::initializer_list<QWidget*>{BtnResetReload, BtnMakeReset, BtnEepromLoad,
                                                    BtnEepromSave, BtnCompare})
    host.RegisterLinkControl(w);
  // Both groups belong to setup mode; the master reset is offered there too,
  // so that its counter and "Vykonaj" can be used at all.
  host.RegisterUserModeControl(fileGroup, UserModeAction::Hide);
  host.RegisterUserModeControl(resetGroup, UserModeAction::Hide);
  host.RegisterUserModeControl(compareList, UserModeAction::Hide);
  // Besides the host's link condition, Write chosen needs at least one name chosen in the
  // comparison list.
  host.RegisterLinkControl(compareList->writeChosenButton(), [this] { return !compareList->ChosenNames().empty(); });
  // Both act on the module, and only on a chosen backup.
  const auto chosen = [this] { return backupList->ChosenPath().has_value(); };
  host.RegisterLinkControl(backupList->compareButton(), chosen);
  host.RegisterLinkControl(backupList->restoreButton(), chosen);
  host.RegisterUserModeControl(backupList, UserModeAction::Hide);
}

void EepromPage::BtnEepromLoadClick() {
  DeviceServices& s = services();
  const auto path = s.dialogs->saveFile(BinaryFileSaveRequest());
  if (!path) return;

  // The pages keep what they had: the backup only borrows the image.
  const std::vector<uint8_t> kept = s.eeprom->bytes();
  // A failed read skips the save. Only a failed save is reported here, because the read reports
  // its own failure.
  const bool read = readRange(kBackupRead.first, kBackupRead.last);
  const bool saved = read && SaveImageFile(*path, *s.eeprom).ok();
  // Put back on every path, so a partial or failed read never reaches the other pages.
  s.eeprom->bytes() = kept;
  if (read && !saved) s.messages->ShowError(kBackupFailedText);
}

void EepromPage::BtnEepromSaveClick() {
  const auto path = services().dialogs->openFile(BinaryFileOpenRequest());
  if (!path) return;
  restoreFromFile(*path);
}

void EepromPage::restoreFromFile(const std::string& path) {
  DeviceServices& s = services();
  // Only a complete image may reach the module; a partial one is refused
  // before anything else happens.
  const ImageFileResult loaded = LoadImageFile(path, *s.eeprom);
  // The file is loaded straight into the shared image that the background write later sends. A
  // refused file ends here, before any password prompt or contact with the module.
  if (!loaded.ok()) {
    s.dialogs->message(DialogIcon::Error, std::string(), RestoreRefusal(loaded), kOk);
    return;
  }

  // Cancelling the password box ends quietly. A wrong password is refused before the module is
  // asked anything.
  const auto password = s.dialogs->password();
  if (!password) return;
  if (!IsImagePassword(*password)) {
    s.dialogs->message(DialogIcon::Warning, std::string(), kWrongPasswordText, kCancel);
    return;
  }
  // What the module holds is kept before the file replaces it.
  const auto facts = readModuleFacts();
  // originConfirmed decides from the path and the module's facts whether to go on. False stops
  // before any backup.
  if (!originConfirmed(path, facts)) return;
  // A backup that does not succeed stops the restore before the unlock command.
  if (!backupBefore(kBackupBeforeRestore, facts)) return;
  if (!sendCommand(ServicePasswordCommand(*password))) {
    // Without the unlock the module would refuse every block.
    s.messages->ShowError(kWriteErrorText);
    return;
  }
  // The unlock has already gone out; the kRestoreWrite range is then written in the background.
  writeInBackground(kRestoreWrite.first, kRestoreWrite.last);
}

void EepromPage::BtnResetReloadClick() { readResetCounter(); }

std::optional<int> EepromPage::readResetCounter() {
  // Only the counter's range is read into the shared image, and the count is one byte of it. A
  // failed read leaves the label unchanged and returns nullopt.
  if (!readRange(eeprom::kResetCounterRange.first, eeprom::kResetCounterRange.last)) return std::nullopt;
  const int count = (*services().eeprom)[eeprom::kResetCount.address];
  LabelResetCount->setText(QString::number(count));
  LabelResetCount->setAccessibleName(LabelResetCount->text());
  return count;
}

void EepromPage::BtnMakeResetClick() {
  DeviceServices& s = services();
  if (s.dialogs->message(DialogIcon::Warning, std::string(), kMasterResetQuestion, kYes | kNo) != kYes) return;
  const auto password = s.dialogs->password();
  if (!password) return;
  // When toBytes gives nothing, badCommand is called, and nothing is backed up or sent.
  const auto bytes = toBytes(QString::fromStdString(*password));
  if (!bytes) {
    badCommand();
    return;
  }
  // The module says nothing back, and judges the password itself: only its
  // counter tells whether the reset happened.
  if (!backupBefore(kBackupBeforeReset)) return;
  // The counter is read after the backup and just before the command, so the comparison below sees
  // only this reset.
  const std::optional<int> before = readResetCounter();
  if (!before) return;  // the worker has said why; nothing was sent
  if (!sendCommand(MasterResetCommand(*bytes))) {
    s.messages->ShowError(kWriteErrorText);
    return;
  }
  const std::optional<int> after = readResetCounter();
  if (!after) return;  // the worker has said why
  // Any change counts as done, for example 5 then 6. An unchanged count, such as after a password
  // the module rejects, is reported as not done.
  if (*after != *before)  // a full counter may start again at 0
    s.messages->ShowInfo(kWriteOkText);
  else
    s.messages->ShowError(kMasterResetNotDoneText);
}

void EepromPage::BtnCompareClick() {
  const auto path = services().dialogs->openFile(BinaryFileOpenRequest());
  if (!path) return;
  compareWithFile(*path);
}

void EepromPage::compareWithFile(const std::string& path) {
  DeviceServices& s = services();
  // The file is loaded into a separate image, so neither the shared image nor the pages see the
  // file.
  MemoryImage file(kEepromImageSize);
  const ImageFileResult loaded = LoadImageFile(path, file);
  if (!loaded.ok()) {
    s.dialogs->message(DialogIcon::Error, std::string(), CompareRefusal(loaded), kOk);
    return;
  }
  // The list is titled with the file name alone, without its folder.
  showComparison(file, QString::fromStdString(std::filesystem::path(path).filename().string()));
}

bool EepromPage::showComparison(const MemoryImage& file, const QString& name) {
  DeviceServices& s = services();
  // As the backup: the pages keep what they had.
  const std::vector<uint8_t> kept = s.eeprom->bytes();
  // The module is read into the shared image and copied out to its own image, and then the pages'
  // bytes are put back, all before the result is checked.
  const bool read = readRange(kBackupRead.first, kBackupRead.last);
  MemoryImage module(kEepromImageSize);
  module.bytes() = s.eeprom->bytes();
  s.eeprom->bytes() = kept;
  if (!read) return false;  // the worker has said why
  // "Zapíš vybrané" takes its bytes from the file the list shows, and from no other.
  compareFile_ = file;
  compareFileName_ = name;
  // The comparison runs module against file, with the page's autoRecode setting passed on.
  compareList->ShowDifferences(CompareImages(module, file, s.autoRecode()), name);
  return true;
}

void EepromPage::BtnCompareSaveClick() {
  // There is nothing to save until a comparison has been shown.
  if (!compareList->HasResult()) return;
  DeviceServices& s = services();
  const auto path = s.dialogs->saveFile(TextFileSaveRequest());
  if (!path) return;
  // The file is opened in binary mode and truncated, so the list's text is written as it is and
  // replaces any older content.
  std::ofstream out(*path, std::ios::binary | std::ios::trunc);
  out << compareList->Text();
  out.close();
  // Checking the stream after close catches both a file that would not open and a failed write.
  if (!out) s.messages->ShowError(kWriteErrorText);
}

void EepromPage::BtnBackupsReloadClick() {
  const std::string folder = AutomaticBackupFolder().toStdString();
  // With all modules ticked, the module is never asked for its serial, so this branch needs no
  // connection.
  if (backupList->allModulesCheck()->isChecked()) {
    backupList->ShowBackups(ListBackups(folder, std::string()), QStringLiteral("všetkých modulov"));
    return;
  }
  // Whose backups: the serial the module gives now.
  const auto serial = exchange(FiscalSerialExchange());
  // If the serial cannot be read, the list keeps what it showed before.
  if (!serial || serial->status != ExchangeStatus::Ok) return;
  const std::string which = FiscalSerialReplyText(serial->reply);
  backupList->ShowBackups(ListBackups(folder, which), QStringLiteral("modulu %1").arg(QString::fromStdString(which)));
}

void EepromPage::BtnBackupCompareClick() {
  const auto path = backupList->ChosenPath();
  if (!path) return;
  // The chosen backup is compared exactly as a file the user opened would be.
  compareWithFile(*path);
}

void EepromPage::BtnBackupRestoreClick() {
  const auto path = backupList->ChosenPath();
  // Unlike compare, restore is refused here without a connection, before the file is even loaded.
  if (!path || !connected()) return;
  restoreFromFile(*path);
}
