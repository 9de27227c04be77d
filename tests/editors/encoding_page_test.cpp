// "Kódovanie": the grid, the switches, the table file.
#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QTableWidget>
#include <QTemporaryDir>

#include "editors/encoding_page.h"
#include "support/fake_page_host.h"
#include "support/scratch_files.h"

namespace {

// Rows are counted from 1 as the page shows them, so row 1 is grid item 0.
QString cell(const EncodingPage& p, int row, int col) { return p.grid()->item(row - 1, col)->text(); }
void setCell(EncodingPage& p, int row, int col, const QString& t) { p.grid()->item(row - 1, col)->setText(t); }

class EncodingPageTest : public ::testing::Test {
 protected:
  EncodingPageTest() {
    // The range 0x0591 to 0x0693 is 259 bytes: three switch bytes, then the Windows column (128 +
    // k), then the Latin 2 column (255 - k).
    std::vector<uint8_t> table(0x0694 - 0x0591);
    table[0] = '2';  // PC -> KR5100: Latin 2
    table[1] = '1';
    table[2] = '2';  // KR5100 -> PRN: Latin 2
    for (int k = 0; k < 128; ++k) {
      table[3 + k] = static_cast<uint8_t>(128 + k);
      table[3 + 128 + k] = static_cast<uint8_t>(255 - k);
    }
    host.module.fill('E', 0x0591, table);
  }
  FakePageHost host;
  // Declared after host, so host is built first and destroyed last; the page is given a reference
  // to it.
  EncodingPage page{host};
  QTemporaryDir dir;
};

TEST_F(EncodingPageTest, FixedColumnsWithOrWithoutAConnection) {
  host.setConnected(false);
  page.Reload();
  // Row r shows code 127 + r and that code's character whether or not anything was read. The
  // editable columns stay 0 until a read.
  EXPECT_EQ(cell(page, 1, EncodingPage::kColCode), "128");
  EXPECT_EQ(cell(page, 1, EncodingPage::kColChar), QString(QChar(0x20AC)));  // € in 1250
  EXPECT_EQ(cell(page, 128, EncodingPage::kColCode), "255");
  EXPECT_EQ(cell(page, 1, EncodingPage::kColWindows), "0") << "nothing read";
  EXPECT_FALSE(page.grid()->item(0, EncodingPage::kColCode)->flags() & Qt::ItemIsEditable);
  EXPECT_TRUE(page.grid()->item(0, EncodingPage::kColLatin2)->flags() & Qt::ItemIsEditable);

  page.LoadDefaults();  // no module: only the fixed columns, no file asked
  EXPECT_EQ(host.dialogs.openAsked(), 0);
  EXPECT_FALSE(host.transfer.ReadFromFile.load());
  EXPECT_TRUE(host.module.reads().empty());
}

TEST_F(EncodingPageTest, ReloadFillsTheTableAndTheSwitches) {
  page.Reload();
  EXPECT_EQ(cell(page, 1, EncodingPage::kColWindows), "128");
  EXPECT_EQ(cell(page, 128, EncodingPage::kColLatin2), "128");
  // The printer group follows the byte at 0x0593 ('2'), the from-PC group follows 0x0591 ('2') and
  // the to-PC group follows 0x0592 ('1').
  EXPECT_EQ(page.printerGroup()->checkedId(), 2);
  EXPECT_EQ(page.fromPcGroup()->checkedId(), 2);
  EXPECT_EQ(page.toPcGroup()->checkedId(), 1);
}

TEST_F(EncodingPageTest, SaveStoresLowEightBitsAndTheSwitches) {
  page.Reload();
  setCell(page, 44, EncodingPage::kColLatin2, "174");
  setCell(page, 2, EncodingPage::kColWindows, "300");
  page.printerGroup()->button(1)->setChecked(true);
  page.Save();
  // Row 44's 174 goes to 0x063F as 0xAE. Row 2's 300 keeps its low byte 44 at 0x0594 + 1 = 0x0595,
  // and the printer switch byte becomes '1'.
  EXPECT_EQ(host.module.bytes('E', 0x063F, 1)[0], 0xAE);
  EXPECT_EQ(host.module.bytes('E', 0x0595, 1)[0], 44);
  EXPECT_EQ(host.module.bytes('E', 0x0591, 3), (std::vector<uint8_t>{'2', '1', '1'}));
  EXPECT_TRUE(host.statusShowed("Zápis v poriadku"));
}

TEST_F(EncodingPageTest, NonNumericCellNamesTheRowAndSendsNothing) {
  page.Reload();
  host.module.clearLog();
  const auto before = host.eeprom.bytes();
  setCell(page, 44, EncodingPage::kColLatin2, "x1");
  page.Save();
  // One dialog names row 44, and the save stops before any write, leaving the EEPROM image
  // untouched. The table-file save refuses the same cell with a second dialog and creates no file.
  ASSERT_EQ(host.dialogs.asked().size(), 1u);
  EXPECT_NE(host.dialogs.asked()[0].text.find("44"), std::string::npos);
  EXPECT_TRUE(host.module.writes().empty());
  EXPECT_EQ(host.eeprom.bytes(), before);

  host.dialogs.saveResult(dir.filePath("t.bin").toStdString());
  page.SaveTableFile();
  EXPECT_EQ(host.dialogs.asked().size(), 2u);
  EXPECT_FALSE(QFile::exists(dir.filePath("t.bin")));
}

TEST_F(EncodingPageTest, SaveWithoutAModuleStartsNoTransfer) {
  page.Reload();
  // Disconnected after the read: the save reports a write error without writing anything and does
  // not connect.
  host.setConnected(false);
  host.module.clearLog();
  page.Save();
  EXPECT_TRUE(host.statusShowed("! Chyba zápisu !"));
  EXPECT_TRUE(host.module.writes().empty());
  EXPECT_FALSE(host.link.ConnectionState.load());
}

TEST_F(EncodingPageTest, TableFileRoundTripAndShortFile) {
  page.Reload();
  const std::string path = dir.filePath("table.bin").toStdString();
  host.dialogs.saveResult(path);
  page.SaveTableFile();
  const auto saved = ReadFileBytes(path);
  // The file is the Windows column followed by the Latin 2 column, so byte 0 is row 1's 128 and
  // byte 128 is row 1's 255.
  ASSERT_EQ(saved.size(), 256u);
  EXPECT_EQ(saved[0], 128);
  EXPECT_EQ(saved[128], 255);
  EXPECT_EQ(host.dialogs.lastRequest().defaultExtension, "bin");

  for (int r = 1; r <= 128; ++r) {
    setCell(page, r, EncodingPage::kColWindows, "1");
    setCell(page, r, EncodingPage::kColLatin2, "2");
  }
  page.printerGroup()->button(1)->setChecked(true);
  host.dialogs.openResult(path);
  page.LoadTableFile();
  for (int r = 1; r <= 128; ++r) {
    // Loading restores both columns from the file (row r gets 127 + r and 256 - r), while the
    // switch set above stays as it was.
    EXPECT_EQ(cell(page, r, EncodingPage::kColWindows), QString::number(127 + r));
    EXPECT_EQ(cell(page, r, EncodingPage::kColLatin2), QString::number(256 - r));
  }
  EXPECT_EQ(page.printerGroup()->checkedId(), 1) << "switches are not in the file";

  const std::string shortPath = dir.filePath("short.bin").toStdString();
  // A 130-byte file fills all 128 Windows rows but only Latin 2 rows 1 and 2, from file bytes 128
  // and 129.
  WriteFileBytes(shortPath, std::vector<uint8_t>(130, 7));
  host.dialogs.openResult(shortPath);
  page.LoadTableFile();
  EXPECT_EQ(cell(page, 128, EncodingPage::kColWindows), "7");
  EXPECT_EQ(cell(page, 2, EncodingPage::kColLatin2), "7");
  EXPECT_EQ(cell(page, 3, EncodingPage::kColLatin2), "253") << "beyond the file: unchanged";

  // Cancelling either dialog changes nothing.
  host.dialogs.openResult(std::nullopt);
  page.LoadTableFile();
  EXPECT_EQ(cell(page, 128, EncodingPage::kColWindows), "7");
  host.dialogs.saveResult(std::nullopt);
  page.SaveTableFile();
  // The earlier file still holds its first contents, so the cancelled save wrote nothing.
  EXPECT_EQ(ReadFileBytes(path), saved);
}

}  // namespace
