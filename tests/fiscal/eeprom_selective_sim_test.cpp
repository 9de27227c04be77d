// "Zapíš vybrané" of the compare list on the simulator: only the checked
// fields' bytes change in the module, over the whole image, even where an
// unchecked field shares their block.
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "fiscal/eeprom_page.h"
#include "fiscal/image_compare_list.h"
#include "model/eeprom_map.h"
#include "module_core.h"
#include "service/backup_store.h"
#include "support/scratch_files.h"
#include "support/sim_page_host.h"

namespace {

constexpr size_t kTransferred = eeprom::kTransferLimit;  // blocks 0 ... 62

class EepromSelectiveOnSimulator : public ::testing::Test {
 protected:
  EepromSelectiveOnSimulator() {
    if (const char* old = ::getenv("XDG_DATA_HOME")) dataHome_ = old;
    ::setenv("XDG_DATA_HOME", dir_.path("data").c_str(), 1);
    appName_ = QCoreApplication::applicationName();
    QCoreApplication::setApplicationName(QStringLiteral("kr5100sk"));
    host.session.sim().withCore([](ModuleCore& core) { core.promSerial = 123; });
  }
  ~EepromSelectiveOnSimulator() override {
    QCoreApplication::setApplicationName(appName_);
    if (dataHome_.empty()) ::unsetenv("XDG_DATA_HOME");
    else ::setenv("XDG_DATA_HOME", dataHome_.c_str(), 1);
  }
  std::vector<uint8_t> ModuleImage() {
    std::vector<uint8_t> e = host.session.sim().dump('E');
    e.resize(kEepromImageSize, 0);
    return e;
  }
  void Check(const QString& name) {
    QTreeWidget* list = page.compareView()->tree();
    for (int i = 0; i < list->topLevelItemCount(); ++i)
      if (list->topLevelItem(i)->text(1) == name) {
        list->topLevelItem(i)->setCheckState(1, Qt::Checked);
        return;
      }
    ADD_FAILURE() << "no row " << name.toStdString();
  }
  QStringList Rows() {
    QStringList rows;
    for (int i = 0; i < page.compareView()->tree()->topLevelItemCount(); ++i)
      rows << page.compareView()->tree()->topLevelItem(i)->text(1);
    return rows;
  }

  std::string dataHome_;
  QString appName_;
  ScratchDir dir_{"kr-selective-sim"};
  SimPageHost host;
  EepromPage page{host, &host.window};
};

void Put(std::vector<uint8_t>& image, const eeprom::Field& f, const std::string& text) {
  std::fill_n(image.begin() + f.address, f.width, 0);
  std::copy(text.begin(), text.end(), image.begin() + f.address);
}

TEST_F(EepromSelectiveOnSimulator, OnlyTheCheckedFieldsChangeEvenBesideUncheckedOnesInTheirBlock) {
  // "Dátum" and "Čas" share block 12 with "Doklad" and "2. Platidlo", which differ too.
  std::vector<uint8_t> file = ModuleImage();
  Put(file, eeprom::kEdit_e_date, "DATUM");
  Put(file, eeprom::kEdit_e_time, "CAS");
  Put(file, eeprom::kEdit_e_record, "DOKLAD");
  Put(file, eeprom::kEdit_e_pay.at(2), "Stravenky");
  file[eeprom::kE_zaokr_cb.address] = static_cast<uint8_t>((file[eeprom::kE_zaokr_cb.address] + 2) % 5);
  WriteFileBytes(dir_.path("file.bin"), file);

  host.session.dialogs.openResult(dir_.path("file.bin"));
  page.BtnCompareClick();
  const QStringList all = {"DPH / Zaokrúhlovanie", "Texty / Ostatné / Dátum", "Texty / Ostatné / Čas",
                           "Texty / Ostatné / Doklad", "Texty / Platidla / 2. Platidlo"};
  ASSERT_EQ(Rows(), all);
  EXPECT_FALSE(page.compareView()->writeChosenButton()->isEnabled());
  Check("Texty / Ostatné / Dátum");
  Check("Texty / Ostatné / Čas");
  EXPECT_TRUE(page.compareView()->writeChosenButton()->isEnabled());

  // Another file whose comparison could not read the module: the list, and
  // what "Zapíš vybrané" writes, stay those of the first file.
  std::vector<uint8_t> other = file;
  Put(other, eeprom::kEdit_e_date, "INY SUBOR");
  WriteFileBytes(dir_.path("other.bin"), other);
  host.session.sim().faults().setSilent(true);
  host.session.dialogs.openResult(dir_.path("other.bin"));
  page.BtnCompareClick();
  host.session.sim().faults().setSilent(false);
  ASSERT_EQ(Rows(), all);
  EXPECT_TRUE(page.compareView()->summaryLabel()->text().contains("file.bin"));

  // The module changes in the same block after the comparison: the write must
  // not put back what the comparison read.
  host.session.sim().withCore([](ModuleCore& core) { core.eeprom.set(0x18B5, 0x77); });
  std::vector<uint8_t> expected = ModuleImage();
  for (const eeprom::Field& f : {eeprom::kEdit_e_date, eeprom::kEdit_e_time})
    std::copy_n(file.begin() + f.address, f.width, expected.begin() + f.address);

  // A wrong password sends nothing.
  host.session.sim().clearLogs();
  host.session.dialogs.passwordResult(std::string("jn8264xd"));
  page.compareView()->writeChosenButton()->click();
  EXPECT_TRUE(host.session.sim().commandLog().empty());

  host.session.dialogs.passwordResult(std::string("JN8264XD"));
  page.compareView()->writeChosenButton()->click();
  const std::vector<uint8_t> after = ModuleImage();
  for (size_t i = 0; i < kTransferred; ++i) ASSERT_EQ(after[i], expected[i]) << "byte " << i;

  // Only block 12 was written, after the service password.
  std::vector<std::string> writes;
  bool unlocked = false;
  for (const std::string& line : host.session.sim().commandLog()) {
    if (line.rfind("ESC #", 0) == 0) unlocked = true;
    if (line.rfind("ESC S", 0) == 0) {
      EXPECT_TRUE(unlocked) << line;
      writes.push_back(line);
    }
  }
  EXPECT_EQ(writes, (std::vector<std::string>{"ESC S E 00001800"}));

  // One backup of the module as it was, named for the operation.
  const auto backups = ListBackups(BackupFolder(), "");
  ASSERT_EQ(backups.size(), 1u);
  EXPECT_EQ(backups[0].name.operation, "selective");
  // The list is built again from the module: the written fields are equal now.
  EXPECT_EQ(Rows(), (QStringList{all[0], all[3], "Neinterpretované bajty 0x18B0", all[4]}));
  EXPECT_FALSE(page.compareView()->writeChosenButton()->isEnabled());
}

// The module refuses every block after the first: the window names what was
// written and what was not, and the module holds exactly that.
TEST_F(EepromSelectiveOnSimulator, AWriteThatStopsPartWayNamesTheFieldsWritten) {
  const std::vector<uint8_t> before = ModuleImage();
  std::vector<uint8_t> file = before;
  Put(file, eeprom::kEdit_e_error.at(1), "CHYBA");  // block 1
  Put(file, eeprom::kEdit_e_date, "DATUM");         // block 12
  WriteFileBytes(dir_.path("file.bin"), file);
  host.session.dialogs.openResult(dir_.path("file.bin"));
  page.BtnCompareClick();
  Check("Texty / Konfigurácia / Chyba 1");
  Check("Texty / Ostatné / Dátum");

  host.session.sim().faults().refuseEepromBlock(0x1800);
  host.session.dialogs.passwordResult(std::string("JN8264XD"));
  page.compareView()->writeChosenButton()->click();
  host.session.sim().faults().clear();

  std::vector<uint8_t> expected = before;
  const eeprom::Field error1 = eeprom::kEdit_e_error.at(1);
  std::copy_n(file.begin() + error1.address, error1.width, expected.begin() + error1.address);
  const std::vector<uint8_t> after = ModuleImage();
  for (size_t i = 0; i < kTransferred; ++i) ASSERT_EQ(after[i], expected[i]) << "byte " << i;

  const auto asked = host.session.dialogs.asked();
  ASSERT_FALSE(asked.empty());
  EXPECT_EQ(asked.back().text,
            "! Chyba zápisu !\nZapísané polia: Texty / Konfigurácia / Chyba 1. Nezapísané polia: Texty / Ostatné / "
            "Dátum.");
  EXPECT_EQ(Rows(), (QStringList{"Texty / Ostatné / Dátum"}));
}

}  // namespace
