// "Porovnaj so súborom" on the "Eeprom" page against the simulator, and the
// command line agreeing with the window on the same module.
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "fiscal/eeprom_page.h"
#include "fiscal/image_compare_list.h"
#include "fiscal/setup_page.h"
#include "support/sim_page_host.h"
#include "model/eeprom_map.h"
#include "model/memory_image.h"
#include "module_core.h"
#include "support/child_process.h"
#include "support/scratch_files.h"

namespace {

class EepromCompareOnSimulator : public ::testing::Test {
 protected:
  std::vector<uint8_t> ModuleImage() {
    std::vector<uint8_t> e = host.session.sim().dump('E');
    e.resize(kEepromImageSize, 0);
    return e;
  }
  // A file that differs from the module in a payment name and the VAT rounding level.
  std::string ChangedFile() {
    std::vector<uint8_t> file = ModuleImage();
    const eeprom::Field pay2 = eeprom::kEdit_e_pay.at(2);
    std::fill_n(file.begin() + pay2.address, pay2.width, 0);
    const std::string name = "Stravenky";
    std::copy(name.begin(), name.end(), file.begin() + pay2.address);
    file[eeprom::kE_zaokr_cb.address] = static_cast<uint8_t>((file[eeprom::kE_zaokr_cb.address] + 2) % 5);
    WriteFileBytes(dir_.path("changed.bin"), file);
    return dir_.path("changed.bin");
  }

  ScratchDir dir_{"kr-compare-sim"};
  SimPageHost host;
  EepromPage page{host, &host.window};
};

TEST_F(EepromCompareOnSimulator, ListsExactlyTheChangedFieldsAndLeavesThePagesImage) {
  host.session.eeprom[100] = 0xEE;  // what the pages hold
  const std::vector<uint8_t> pagesImage = host.session.eeprom.bytes();
  host.session.dialogs.openResult(ChangedFile());
  page.BtnCompareClick();

  QTreeWidget* list = page.compareView()->tree();
  ASSERT_EQ(list->topLevelItemCount(), 2);
  EXPECT_EQ(list->topLevelItem(0)->text(0), "0x0407");
  EXPECT_EQ(list->topLevelItem(0)->text(1), "DPH / Zaokrúhlovanie");
  EXPECT_TRUE(list->topLevelItem(0)->text(2).startsWith("DPH"));
  EXPECT_NE(list->topLevelItem(0)->text(2), list->topLevelItem(0)->text(3));
  EXPECT_EQ(list->topLevelItem(1)->text(1), "Texty / Platidla / 2. Platidlo");
  EXPECT_EQ(list->topLevelItem(1)->text(3), "Stravenky");
  EXPECT_FALSE(list->topLevelItem(1)->text(2).isEmpty());
  EXPECT_EQ(host.session.eeprom.bytes(), pagesImage);

  // Kept as text, the same lines as the command line prints.
  host.session.dialogs.saveResult(dir_.path("rozdiely.txt"));
  page.BtnCompareSaveClick();
  EXPECT_EQ(SlurpFile(dir_.path("rozdiely.txt")), page.compareView()->Text());
  const std::string text = page.compareView()->Text();
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2);

  WriteFileBytes(dir_.path("same.bin"), ModuleImage());
  host.session.dialogs.openResult(dir_.path("same.bin"));
  page.BtnCompareClick();
  EXPECT_EQ(list->topLevelItemCount(), 0);
  EXPECT_EQ(page.compareView()->summaryLabel()->text(), "FM a súbor same.bin sa nelíšia.");
}

TEST_F(EepromCompareOnSimulator, AShortFileIsRefusedBeforeTheModuleIsRead) {
  WriteFileBytes(dir_.path("short.bin"), std::vector<uint8_t>(100, 1));
  host.session.sim().clearLogs();
  host.session.dialogs.openResult(dir_.path("short.bin"));
  page.BtnCompareClick();
  EXPECT_TRUE(host.session.sim().commandLog().empty());
  ASSERT_EQ(host.session.dialogs.asked().size(), 1u);
  EXPECT_FALSE(page.compareView()->HasResult());
}

// The command line and the window on the same module: --identify prints what
// the setup page shows, --backup writes the file the window's backup writes.
TEST_F(EepromCompareOnSimulator, TheCommandLineAgreesWithTheWindow) {
  host.session.sim().withCore([](ModuleCore& core) {
    core.promSerial = 4711;
    core.cardSerial = 98765;
  });
  SetupPage setup(host, &host.window);
  setup.ShowIdentity(QStringLiteral("KB5100-12"));  // what the search shows
  setup.PageShown();
  host.session.dialogs.saveResult(dir_.path("window.bin"));
  page.BtnEepromLoadClick();
  // One user of the line at a time: the window's port is closed for the tool.
  host.session.port().Close();

  std::ofstream(dir_.path("kr5100sk.INI"))
      << "[Port]\nReadInterval=100\nReadTotalConstant=300\nReadTotalMultiplier=5\n"
         "WriteTotalMultiplier=5\nWriteTotalConstant=1000\nDSRDTR=0\nRTSCTS=0\n";
  const std::vector<std::string> common = {"--port", host.session.sim().portPath(), "--settings",
                                           dir_.path("kr5100sk.INI")};
  std::vector<std::string> identify = {"--identify"};
  identify.insert(identify.end(), common.begin(), common.end());
  const ChildResult id = RunChild(KR5100SK_EXE, identify, dir_.path("."));
  ASSERT_EQ(id.status, 0) << id.err;
  const auto line = [](const QString& key, const QString& value) {
    return (key + QStringLiteral(": ") + value + QStringLiteral("\n")).toStdString();
  };
  for (const std::string& expected :
       {line("identity", setup.moduleVersionLabel()->text()), line("card_serial", setup.cardSerialLabel()->text().mid(3)),
        line("fiscal_serial", setup.fiscalMemorySerialLabel()->text()), line("firmware", setup.flashVersionLabel()->text()),
        line("activation", setup.activationStateLabel()->text()), line("dkp", setup.registerTaxCodeEdit()->text()),
        line("manufacturer", setup.serialNumberEdit()->text())})
    EXPECT_NE(id.out.find(expected), std::string::npos) << expected << "\n" << id.out;

  std::vector<std::string> backup = {"--backup", dir_.path("tool.bin")};
  backup.insert(backup.end(), common.begin(), common.end());
  const ChildResult b = RunChild(KR5100SK_EXE, backup, dir_.path("."));
  ASSERT_EQ(b.status, 0) << b.err;
  EXPECT_EQ(ReadFileBytes(dir_.path("tool.bin")), ReadFileBytes(dir_.path("window.bin")));
}

// A picture of the list for a look by eye: written only when KR_SCREENSHOT_DIR names a folder.
TEST_F(EepromCompareOnSimulator, Screenshot) {
  const QString dir = qEnvironmentVariable("KR_SCREENSHOT_DIR");
  if (dir.isEmpty()) GTEST_SKIP() << "set KR_SCREENSHOT_DIR to write the picture";
  host.session.autoRecode = true;  // the simulator keeps its texts in code page 852
  std::vector<uint8_t> file = ModuleImage();
  const std::string head = "Potraviny Pod Lipou\r\nN\xA0mestie 4\r\n\x03";
  std::copy(head.begin(), head.end(), file.begin() + eeprom::kEdit_e_head.address);
  file[eeprom::kCheck_e_testbit.address] = 1;
  file[eeprom::kEdit_e_pay.at(5).address] = 'X';
  file[0x7D60] = 0x5A;
  WriteFileBytes(dir_.path("image.bin"), file);
  host.session.dialogs.openResult(dir_.path("image.bin"));
  page.BtnCompareClick();
  page.resize(1000, 640);
  page.show();
  EXPECT_TRUE(page.grab().save(QDir(dir).filePath("eeprom_compare.png")));
}

}  // namespace
