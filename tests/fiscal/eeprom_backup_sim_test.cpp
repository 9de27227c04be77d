// The automatic backup of the "Eeprom" page before an image write and before
// the master reset, and the origin check of an image file, on the simulator.
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "fiscal/backup_folder.h"
#include "fiscal/backup_list.h"
#include "fiscal/image_compare_list.h"
#include "fiscal/eeprom_page.h"
#include "model/backup_sidecar.h"
#include "model/eeprom_map.h"
#include "module_core.h"
#include "service/backup_store.h"
#include "support/scratch_files.h"
#include "support/sim_page_host.h"

namespace {

using namespace std::chrono_literals;

constexpr size_t kTransferred = eeprom::kTransferLimit;  // blocks 0 ... 62

bool Sent(const ModuleSimulator& sim, const std::string& prefix) {
  for (const std::string& line : sim.commandLog())
    if (line.rfind(prefix, 0) == 0) return true;
  return false;
}

class EepromBackupOnSimulator : public ::testing::Test {
 protected:
  EepromBackupOnSimulator() {
    // The window's data folder, as the tool names it, inside this test's folder.
    if (const char* old = ::getenv("XDG_DATA_HOME")) dataHome_ = old;
    ::setenv("XDG_DATA_HOME", dir_.path("data").c_str(), 1);
    appName_ = QCoreApplication::applicationName();
    QCoreApplication::setApplicationName(QStringLiteral("kr5100sk"));
    host.session.sim().withCore([](ModuleCore& core) { core.promSerial = 123; });
  }
  ~EepromBackupOnSimulator() override {
    QCoreApplication::setApplicationName(appName_);
    if (dataHome_.empty()) ::unsetenv("XDG_DATA_HOME");
    else ::setenv("XDG_DATA_HOME", dataHome_.c_str(), 1);
  }

  std::vector<BackupEntry> Backups() const { return ListBackups(BackupFolder(), ""); }

  // A whole image file unlike the module's, for the write.
  std::string ImageFile(const std::string& name) {
    std::vector<uint8_t> file(kEepromImageSize);
    for (size_t i = 0; i < file.size(); ++i) file[i] = static_cast<uint8_t>((i * 31) ^ (i >> 9));
    WriteFileBytes(dir_.path(name), file);
    return dir_.path(name);
  }

  // The backup holds the module's blocks as they were, zero beyond them.
  static void ExpectBackupOf(const BackupEntry& backup, const std::vector<uint8_t>& moduleBefore,
                             const char* operation) {
    const std::vector<uint8_t> bytes = ReadFileBytes(backup.imagePath);
    ASSERT_EQ(bytes.size(), kEepromImageSize);
    ASSERT_GE(moduleBefore.size(), kTransferred);
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.begin() + kTransferred, moduleBefore.begin()));
    EXPECT_TRUE(std::all_of(bytes.begin() + kTransferred, bytes.end(), [](uint8_t b) { return b == 0; }));
    EXPECT_EQ(backup.name.fiscalSerial, "KR00123");
    EXPECT_EQ(backup.name.operation, operation);
    const auto sidecar = ReadSidecarFor(backup.imagePath);
    ASSERT_TRUE(sidecar);
    EXPECT_EQ(sidecar->fiscalSerial, "KR00123");
    EXPECT_EQ(sidecar->cardSerial, 123456u);
    EXPECT_EQ(sidecar->firmware, "1.2.0.3");
    EXPECT_EQ(sidecar->operation, operation);
    EXPECT_FALSE(sidecar->activation.empty());
  }

  ScratchDir dir_{"kr-eeprom-backup"};
  QString appName_;
  std::string dataHome_;
  SimPageHost host;
  EepromPage page{host, &host.window};
};

TEST_F(EepromBackupOnSimulator, TheWindowAndTheCommandLineKeepBackupsInOneFolder) {
  EXPECT_EQ(AutomaticBackupFolder().toStdString(), BackupFolder());
  EXPECT_EQ(BackupFolder(), dir_.path("data") + "/kr5100sk/backups");
}

TEST_F(EepromBackupOnSimulator, AnImageWriteLeavesOneBackupOfTheModuleBeforeIt) {
  const std::vector<uint8_t> before = host.session.sim().dump('E');
  host.session.eeprom[100] = 0xEE;  // what the pages hold
  host.session.dialogs.openResult(ImageFile("image.bin"));
  host.session.dialogs.passwordResult("JN8264XD");
  page.BtnEepromSaveClick();
  ASSERT_TRUE(WaitUntil([&] { return host.session.label.saw("Zápis v poriadku"); }, 60s));

  const auto backups = Backups();
  ASSERT_EQ(backups.size(), 1u);
  ExpectBackupOf(backups[0], before, "restore");
  EXPECT_EQ(page.lastBackup(), backups[0].imagePath);
  // The file went in after the backup.
  const std::vector<uint8_t> file = ReadFileBytes(dir_.path("image.bin"));
  const std::vector<uint8_t> after = host.session.sim().dump('E');
  EXPECT_TRUE(std::equal(file.begin(), file.begin() + kTransferred, after.begin()));
  EXPECT_TRUE(host.session.dialogs.asked().empty());
}

TEST_F(EepromBackupOnSimulator, AMasterResetLeavesOneBackupOfTheModuleBeforeIt) {
  const std::vector<uint8_t> before = host.session.sim().dump('E');
  host.session.dialogs.passwordResult("MR5100KB");
  page.BtnMakeResetClick();
  ASSERT_TRUE(host.session.sim().waitForCommand("ESC ~", 5s));
  const auto backups = Backups();
  ASSERT_EQ(backups.size(), 1u);
  ExpectBackupOf(backups[0], before, "reset");
}

// The adapter drops out while the backup reads: neither the password nor a
// block goes out, and no backup is kept from a partial read.
TEST_F(EepromBackupOnSimulator, AHangUpDuringTheBackupSendsNoPasswordAndNoWrite) {
  const std::vector<uint8_t> before = host.session.sim().dump('E');
  host.session.sim().faults().setSilent(true);
  host.session.sim().clearLogs();
  host.session.dialogs.openResult(ImageFile("image.bin"));
  host.session.dialogs.passwordResult("JN8264XD");
  page.BtnEepromSaveClick();
  host.session.dialogs.passwordResult("MR5100KB");
  page.BtnMakeResetClick();

  EXPECT_FALSE(Sent(host.session.sim(), "ESC #"));
  EXPECT_FALSE(Sent(host.session.sim(), "ESC ~"));
  EXPECT_FALSE(Sent(host.session.sim(), "ESC S"));
  EXPECT_EQ(host.session.sim().dump('E'), before);
  EXPECT_TRUE(Backups().empty());
  // Both asked (after the master reset's own question), No by default (Enter changes nothing).
  int backupQuestions = 0;
  for (const auto& a : host.session.dialogs.asked()) {
    if (a.text != "Zálohu sa nepodarilo vytvoriť. Pokračovať bez zálohy?") continue;
    ++backupQuestions;
    EXPECT_EQ(DefaultOf(a.buttons), kNo);
  }
  EXPECT_EQ(backupQuestions, 2);
}

// A backups folder that cannot be made is named in the question; No stops,
// Yes writes without a backup.
TEST_F(EepromBackupOnSimulator, AFolderThatCannotBeWrittenIsNamedAndTheUserDecides) {
  WriteFileBytes(dir_.path("data"), {1});  // a file where the data folder should be
  const std::string question = "Zálohu sa nepodarilo vytvoriť (priečinok " + dir_.path("data") +
                               "/kr5100sk/backups sa nedá zapísať). Pokračovať bez zálohy?";
  host.session.sim().clearLogs();
  host.session.dialogs.passwordResult("MR5100KB");
  page.BtnMakeResetClick();
  // The master reset's own question, then the backup's.
  ASSERT_EQ(host.session.dialogs.asked().size(), 2u);
  EXPECT_EQ(host.session.dialogs.asked()[1].text, question);
  EXPECT_FALSE(Sent(host.session.sim(), "ESC ~"));

  host.session.dialogs.passwordResult("MR5100KB");
  host.session.dialogs.answer(kYes);  // the reset
  host.session.dialogs.answer(kYes);  // on without a backup
  page.BtnMakeResetClick();
  EXPECT_TRUE(host.session.sim().waitForCommand("ESC ~", 5s));
}

TEST_F(EepromBackupOnSimulator, AFileFromAnotherModuleIsWrittenOnlyWhenTheUserSaysSo) {
  const std::string path = ImageFile("KR00077-20261201-080000-restore.bin");
  BackupSidecar other;
  other.fiscalSerial = "KR00077";
  other.firmware = "1.2.0.3";
  const std::string text = FormatBackupSidecar(other);
  WriteFileBytes(BackupSidecarPath(path), std::vector<uint8_t>(text.begin(), text.end()));
  const std::vector<uint8_t> before = host.session.sim().dump('E');
  host.session.sim().clearLogs();

  host.session.dialogs.openResult(path);
  host.session.dialogs.passwordResult("JN8264XD");
  page.BtnEepromSaveClick();  // unanswered: the default, No
  ASSERT_EQ(host.session.dialogs.asked().size(), 1u);
  EXPECT_EQ(host.session.dialogs.asked()[0].text, "Súbor pochádza z modulu KR00077, pripojený je KR00123. Zapísať?");
  EXPECT_EQ(DefaultOf(host.session.dialogs.asked()[0].buttons), kNo);
  EXPECT_FALSE(Sent(host.session.sim(), "ESC #"));
  EXPECT_FALSE(Sent(host.session.sim(), "ESC S"));
  EXPECT_EQ(host.session.sim().dump('E'), before);
  EXPECT_TRUE(Backups().empty());

  // Yes: backed up, then written.
  host.session.dialogs.openResult(path);
  host.session.dialogs.passwordResult("JN8264XD");
  host.session.dialogs.answer(kYes);
  page.BtnEepromSaveClick();
  ASSERT_TRUE(WaitUntil([&] { return host.session.label.saw("Zápis v poriadku"); }, 60s));
  EXPECT_EQ(Backups().size(), 1u);
}

// "Zálohy": the backup taken before a master reset, compared with the module
// and written back, gives the module its image again byte for byte.
TEST_F(EepromBackupOnSimulator, ABackupRestoredFromTheListGivesTheModuleBack) {
  const std::vector<uint8_t> before = host.session.sim().dump('E');
  host.session.dialogs.passwordResult("MR5100KB");
  page.BtnMakeResetClick();  // the counter goes up
  ASSERT_TRUE(host.session.sim().waitForCommand("ESC ~", 5s));
  ASSERT_NE(host.session.sim().dump('E'), before);
  // Another module's backup is listed only with "Všetky moduly".
  ASSERT_TRUE(SaveBackup(BackupFolder(), [] {
                BackupSidecar other;
                other.fiscalSerial = "KR00077";
                other.operation = "restore";
                other.taken.year = 2020, other.taken.month = 1, other.taken.day = 1;
                return other;
              }(), MemoryImage(kEepromImageSize)).ok);

  page.BtnBackupsReloadClick();
  QTreeWidget* list = page.backupView()->tree();
  ASSERT_EQ(list->topLevelItemCount(), 1);
  EXPECT_EQ(list->topLevelItem(0)->text(1), "master reset");
  EXPECT_EQ(list->topLevelItem(0)->text(2), "KR00123");
  EXPECT_EQ(page.backupView()->summaryLabel()->text(), "Zálohy modulu KR00123: 1");
  page.backupView()->allModulesCheck()->setChecked(true);  // lists again by itself
  EXPECT_EQ(list->topLevelItemCount(), 2);
  page.backupView()->allModulesCheck()->setChecked(false);
  ASSERT_EQ(list->topLevelItemCount(), 1);
  const std::string chosen = *page.backupView()->ChosenPath();

  page.BtnBackupCompareClick();
  ASSERT_EQ(page.compareView()->tree()->topLevelItemCount(), 1);
  EXPECT_EQ(page.compareView()->tree()->topLevelItem(0)->text(0), "0x0000");

  host.session.dialogs.passwordResult("JN8264XD");
  page.BtnBackupRestoreClick();
  ASSERT_TRUE(WaitUntil([&] { return host.session.label.saw("Zápis v poriadku"); }, 60s));
  const std::vector<uint8_t> after = host.session.sim().dump('E');
  EXPECT_TRUE(std::equal(before.begin(), before.begin() + kTransferred, after.begin()));

  // The restore kept its own backup first; the chosen one compares equal now.
  page.BtnBackupsReloadClick();
  ASSERT_EQ(list->topLevelItemCount(), 2);
  for (int row = 0; row < 2; ++row)
    if (list->topLevelItem(row)->toolTip(0).toStdString() == chosen) list->setCurrentItem(list->topLevelItem(row));
  ASSERT_EQ(page.backupView()->ChosenPath(), chosen);
  page.BtnBackupCompareClick();
  EXPECT_EQ(page.compareView()->tree()->topLevelItemCount(), 0);
}

// A picture of "Zálohy" for a look by eye: written only when KR_SCREENSHOT_DIR names a folder.
TEST_F(EepromBackupOnSimulator, Screenshot) {
  const QString dir = qEnvironmentVariable("KR_SCREENSHOT_DIR");
  if (dir.isEmpty()) GTEST_SKIP() << "set KR_SCREENSHOT_DIR to write the picture";
  for (int i = 0; i < 2; ++i) {
    host.session.dialogs.passwordResult("MR5100KB");
    page.BtnMakeResetClick();
  }
  page.BtnBackupsReloadClick();
  page.BtnBackupCompareClick();
  page.resize(1000, 700);
  page.show();
  EXPECT_TRUE(page.grab().save(QDir(dir).filePath("eeprom_backups.png")));
}

}  // namespace
