/*
 * Drives EepromPage against FakePageHost, whose module memory and the pages' shared EEPROM image
 * are kept as separate byte stores, and checks the backup, restore, reset-counter and visibility
 * behaviour. Each test gets a fresh fixture whose SetUp makes the module's first 0x7E00 bytes
 * differ from the image, so a test can tell which of the two ended up in a file or on screen.
 * Dialog answers are scripted on host.dialogs before each button press. The fake records what was
 * asked, read and written, and the assertions inspect those records afterwards.
 */
#include "fiscal/eeprom_page.h"
#include "fiscal/backup_list.h"
#include "fiscal/image_compare_list.h"

#include <QGroupBox>
#include <QLabel>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/fake_page_host.h"
#include "support/scratch_files.h"

namespace fs = std::filesystem;

namespace {

class EepromPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A module whose configuration differs from what the pages hold.
    std::vector<uint8_t> e(0x7E00);
    // i % 251 + 1 runs from 1 to 251, so no module byte is zero and the pattern never lines up
    // with the image's i % 7; for example, byte 251 holds 1 in the module but 6 in the image.
    for (size_t i = 0; i < e.size(); ++i) e[i] = static_cast<uint8_t>(i % 251 + 1);
    host.module.fill('E', 0, e);
    for (size_t i = 0; i < host.eeprom.size(); ++i) host.eeprom[i] = static_cast<uint8_t>(i % 7);
  }

  ScratchDir dir_{"kr-eeprom-page"};
  FakePageHost host;
  EepromPage page{host};
};

TEST_F(EepromPageTest, BackupHoldsTheModuleBlocksAndTheImageTailAndLeavesTheImageAlone) {
  const std::vector<uint8_t> pagesImage = host.eeprom.bytes();
  host.dialogs.saveResult(dir_.path("backup.bin"));
  // BtnEepromLoadClick is the backup: it reads the module into the chosen file.
  page.BtnEepromLoadClick();

  const std::vector<uint8_t> file = ReadFileBytes(dir_.path("backup.bin"));
  ASSERT_EQ(file.size(), kEepromImageSize);
  const std::vector<uint8_t> module = host.module.bytes('E', 0, 0x7E00);
  EXPECT_TRUE(std::equal(module.begin(), module.end(), file.begin()));
  // Beyond block 62 the file holds what the image held there.
  EXPECT_TRUE(std::equal(file.begin() + 0x7E00, file.end(), pagesImage.begin() + 0x7E00));
  EXPECT_EQ(host.eeprom.bytes(), pagesImage);
  // 0x7E00 is 63 blocks of 512 bytes, so exactly blocks 0 to 62 are read, one read each.
  EXPECT_EQ(host.module.reads().size(), 63u);

  const auto request = host.dialogs.lastRequest();
  EXPECT_EQ(request.defaultExtension, "bin");
  EXPECT_FALSE(request.mustExist);
}

TEST_F(EepromPageTest, BackupOfAFreshImageEndsInZeros) {
  std::fill(host.eeprom.bytes().begin(), host.eeprom.bytes().end(), 0);
  host.dialogs.saveResult(dir_.path("fresh.bin"));
  page.BtnEepromLoadClick();
  const std::vector<uint8_t> file = ReadFileBytes(dir_.path("fresh.bin"));
  ASSERT_EQ(file.size(), kEepromImageSize);
  // kEepromImageSize is 32593 (the short-file message below quotes it), so 32593 - 32256 = 337
  // tail bytes come from the zeroed image.
  EXPECT_EQ(std::count(file.begin() + 32256, file.end(), 0), 337);
}

TEST_F(EepromPageTest, FailedBackupsKeepTheImage) {
  const std::vector<uint8_t> pagesImage = host.eeprom.bytes();

  // A folder that does not exist makes the file write fail; the status bar reports it and the
  // image is left as it was.
  host.dialogs.saveResult(dir_.path("no/such/folder/x.bin"));
  page.BtnEepromLoadClick();
  EXPECT_TRUE(host.statusShowed("Chyba načítania"));
  EXPECT_EQ(host.eeprom.bytes(), pagesImage);

  host.module.failAt(0x4000);  // the read fails part way: no file
  host.dialogs.saveResult(dir_.path("partial.bin"));
  page.BtnEepromLoadClick();
  // A read stopping at 0x4000, which is block 32 of the 63, leaves no file at all rather than a
  // partial one.
  EXPECT_FALSE(fs::exists(dir_.path("partial.bin")));
  EXPECT_EQ(host.eeprom.bytes(), pagesImage);

  // Clearing the log lets the empty-reads check see only the cancelled attempt.
  host.module.clearLog();
  page.BtnEepromLoadClick();  // dialog cancelled (unscripted)
  EXPECT_TRUE(host.module.reads().empty());
}

TEST_F(EepromPageTest, RestoreRefusesAShortOrMissingFileBeforeAskingThePassword) {
  const std::vector<uint8_t> pagesImage = host.eeprom.bytes();
  // One byte short: 32592 bytes against 32593, which is the pair of numbers the error text quotes.
  WriteFileBytes(dir_.path("short.bin"), std::vector<uint8_t>(kEepromImageSize - 1, 0x5A));
  for (const std::string& p : {dir_.path("short.bin"), dir_.path("missing.bin")}) {
    host.dialogs.openResult(p);
    page.BtnEepromSaveClick();
  }
  const auto asked = host.dialogs.asked();
  // One error per file, both raised before any password prompt.
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[0].icon, DialogIcon::Error);
  EXPECT_NE(asked[0].text.find("32592 z 32593"), std::string::npos) << asked[0].text;
  EXPECT_EQ(host.dialogs.passwordAsked(), 0);
  EXPECT_EQ(host.eeprom.bytes(), pagesImage);
  EXPECT_TRUE(host.module.writes().empty());
  EXPECT_EQ(host.dialogs.lastRequest().filter, "Binarne subory (*.bin *.dat);;Vsetky subory (*)");
  EXPECT_TRUE(host.dialogs.lastRequest().mustExist);
}

TEST_F(EepromPageTest, RestoreWithAWrongOrCancelledPasswordSendsNothing) {
  std::vector<uint8_t> image(kEepromImageSize, 0x3C);
  WriteFileBytes(dir_.path("image.bin"), image);
  host.dialogs.openResult(dir_.path("image.bin"));
  // This password differs from the accepted one only in letter case and is still refused.
  host.dialogs.passwordResult("jn8264xd");
  page.BtnEepromSaveClick();

  const auto asked = host.dialogs.asked();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].text, "Nesprávne zadané heslo !");
  EXPECT_EQ(asked[0].buttons, unsigned{kCancel});
  EXPECT_EQ(host.eeprom.bytes(), image);  // the file is in the image already
  EXPECT_TRUE(host.module.writes().empty());

  host.dialogs.openResult(dir_.path("image.bin"));
  page.BtnEepromSaveClick();  // password dialog cancelled
  // No password is scripted for the second press, so the prompt counts as cancelled; the count of
  // 2 shows it was asked both times.
  EXPECT_EQ(host.dialogs.passwordAsked(), 2);
  EXPECT_TRUE(host.module.writes().empty());
}

TEST_F(EepromPageTest, ResetCounterShowsByteZeroUnsigned) {
  // 255 must show as 255 and not -1, so byte 0 is read as unsigned.
  host.module.fill('E', 0, std::vector<uint8_t>{255});
  page.BtnResetReloadClick();
  EXPECT_EQ(page.resetCountLabel()->text(), "255");

  host.module.fill('E', 0, std::vector<uint8_t>{7});
  // With the link down the reload does nothing, and the label keeps 255 instead of the module's
  // new 7.
  host.setConnected(false);
  page.BtnResetReloadClick();
  EXPECT_EQ(page.resetCountLabel()->text(), "255");
}

TEST_F(EepromPageTest, TheGroupsBelongToSetupModeAndTheButtonsToTheLink) {
  std::vector<QWidget*> hidden;
  for (auto& [w, a] : host.userModeControls)
    if (a == UserModeAction::Hide) hidden.push_back(w);
  // Exactly these four widgets, in this order, are hidden in user mode.
  EXPECT_EQ(hidden, (std::vector<QWidget*>{page.fileGroupBox(), page.resetGroupBox(), page.compareView(), page.backupView()}));
  EXPECT_FALSE(page.resetGroupBox()->isHidden());
  // The compare reads the module too, and so do the backups' compare and
  // restore and the compare list's "Zapíš vybrané".
  EXPECT_EQ(host.linkControls.size(), 8u);
  // The page registers no Reload shortcut.
  EXPECT_EQ(page.shortcutButton(PageShortcut::Reload), nullptr);
}

}  // namespace
