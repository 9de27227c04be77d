// "DPH": the record in force, the change log, the two commands, the defaults file.
#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QCheckBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTime>
#include <QTreeWidget>
#include <fstream>

#include "editors/module_port_fixture.h"
#include "editors/vat_page.h"
#include "support/fake_page_host.h"

namespace {

// Builds a six-byte rate record with the marker byte first and the five rates after it. For
// example, 0xAA with {20, 10, 5, 0, 7} gives {0xAA, 20, 10, 5, 0, 7}.
std::vector<uint8_t> record(uint8_t marker, std::vector<uint8_t> rates) {
  rates.insert(rates.begin(), marker);
  return rates;
}

class VatPageTest : public ::testing::Test {
 protected:
  // The host talks through the scripted port, so whatever the page sends can be read back from
  // line.
  VatPageTest() { host.usePort(line.port); }
  // Change-log entries lie 210 bytes apart in 'P' memory, starting at 3252. Entry 2 therefore
  // starts at 3252 + 420 = 3672.
  void logEntry(int n, std::vector<uint8_t> bytes) { host.module.fill('P', 3252 + 210 * n, bytes); }
  ScriptedModulePort line;
  FakePageHost host;
  VatPage page{host};
};

// Rate records lie six bytes apart from 3072. Here the third record is the one in force, so the
// counter reads 3/30 and that record's rates fill the fields.
TEST_F(VatPageTest, CounterAndRatesOfTheRecordInForce) {
  host.module.fill('P', 3072, record(0x1A, {19, 9, 0, 0, 0}));
  host.module.fill('P', 3078, record(0x55, {19, 10, 0, 0, 0}));
  host.module.fill('P', 3084, record(0xAA, {20, 10, 5, 0, 7}));
  page.Reload();
  EXPECT_EQ(page.counterLabel()->text(), "3/30");
  EXPECT_EQ(page.rateEdit(1)->displayText(), " 20%");
  EXPECT_EQ(page.rateEdit(3)->displayText(), "  5%");
  EXPECT_EQ(page.rateEdit(5)->displayText(), "  7%");
  EXPECT_TRUE(page.rateEdit(5)->isReadOnly());
}

// With 'P' memory left empty, every field is overwritten with 0, including one typed in before the
// reload.
TEST_F(VatPageTest, FreshMemoryShowsZeroOfThirty) {
  page.rateEdit(1)->setText(" 19%");
  page.Reload();
  EXPECT_EQ(page.counterLabel()->text(), "0/30");
  for (int n = 1; n <= 5; ++n) EXPECT_EQ(page.rateEdit(n)->displayText(), "  0%") << n;
}

TEST_F(VatPageTest, ImageSettingsAndTheChangeLog) {
  // The byte at 0x0407 is the rounding level, one below its radio: 3 checks radio 4. The byte at
  // 0x0409 sets the DPH check box.
  host.module.fill('E', 0x0407, std::vector<uint8_t>{3, 0, 1});
  logEntry(0, {0xAA, 0x20, 0x09, 0x12, 0x31, 0x23, 0x59});
  logEntry(1, {0x1A, 0x20, 0x10, 0x01, 0x01, 0x10, 0x00});  // skipped
  logEntry(2, {0xAA, 0x20, 0x11, 0x05, 0x01, 0x08, 0x30});
  // Dates and times are BCD: 0x20 0x09 0x12 0x31 0x23 0x59 reads 2009-12-31 23:59. An entry marked
  // 0x1A is not listed. The impossible 2099-02-29 leaves the date cell empty, and 24:00 shows as
  // 0:00.
  logEntry(3, {0xAA, 0x20, 0x99, 0x02, 0x29, 0x24, 0x00});  // no such date, no such time
  page.Reload();
  EXPECT_TRUE(page.levelRadio(4)->isChecked());
  EXPECT_TRUE(page.dphBitCheck()->isChecked());
  QTreeWidget* log = page.changeLog();
  ASSERT_EQ(log->topLevelItemCount(), 3);
  const QLocale locale;
  EXPECT_EQ(log->topLevelItem(0)->text(0), locale.toString(QDate(2009, 12, 31), QLocale::ShortFormat));
  EXPECT_EQ(log->topLevelItem(0)->text(1), locale.toString(QTime(23, 59), QLocale::ShortFormat));
  EXPECT_EQ(log->topLevelItem(1)->text(1), locale.toString(QTime(8, 30), QLocale::ShortFormat));
  EXPECT_EQ(log->topLevelItem(2)->text(0), QString());
  EXPECT_EQ(log->topLevelItem(2)->text(1), locale.toString(QTime(0, 0), QLocale::ShortFormat));

  // Values outside the ranges leave the controls as they were.
  host.module.fill('E', 0x0407, std::vector<uint8_t>{9, 0, 2});
  // Level 9 lies past the five radios and 2 is outside the bit's range, so the reload keeps both
  // controls unchanged.
  page.Reload();
  EXPECT_TRUE(page.levelRadio(4)->isChecked());
  EXPECT_TRUE(page.dphBitCheck()->isChecked());
}

TEST_F(VatPageTest, RatesGoAfterConfirmationAndThePageReloads) {
  host.module.fill('P', 3072, record(0x1A, {19, 9, 0, 0, 0}));
  host.module.fill('P', 3078, record(0xAA, {20, 10, 0, 0, 0}));
  page.Reload();
  page.rateEdit(1)->setText(" 20%");
  page.rateEdit(2)->setText("010%");
  line.peer.ClearReceived();
  page.Save();  // Enter alone: the question's default
  host.dialogs.answer(kNo);
  page.Save();
  // Neither the unanswered question (default No) nor an explicit No lets the rate command out.
  EXPECT_FALSE(line.peer.WaitReceived(1, std::chrono::milliseconds(100)));

  // Clearing the read log means the check at the end sees only the reads made by the reload after
  // the save.
  host.module.clearLog();
  host.dialogs.answer(kYes);
  page.Save();
  // All three saves asked the question. With the second record in force, 30 - 2 = 28 records
  // remain, as the text says.
  ASSERT_EQ(host.dialogs.asked().size(), 3u);
  for (const auto& a : host.dialogs.asked()) {
    EXPECT_EQ(a.text,
              "Táto zmena sa môže vykonať až po Dennej uzávierke. Zmena se prejaví až po odpojení "
              "napätia.\nZostáva 28 z 30 záznamov.\nPokracovat?#");
    EXPECT_EQ(a.buttons, kYes | kNo | DefaultIs(kNo));
  }
  EXPECT_TRUE(line.receivedText("\x1B+d" "20\r10\r0\r0\r0\r0\r"));
  EXPECT_FALSE(host.module.reads().empty()) << "reloaded after the save";
}

// A field that is no number or lies above 100 % is named before any question,
// and nothing goes out; with no rate record left nothing is asked either.
TEST_F(VatPageTest, RatesAreCheckedBeforeTheQuestion) {
  struct Case {
    int field;
    const char* text;
    const char* said;
  } cases[] = {{3, "", "Sadzba v poli DPH3 nie je číslo."},
               {1, "300%", "Sadzba v poli DPH1 musí byť od 0 do 100 %."},
               {2, "101%", "Sadzba v poli DPH2 musí byť od 0 do 100 %."}};
  page.Reload();
  for (const Case& c : cases) {
    // Fields one to four are reset to 100% each round, so only the field under test is wrong.
    // Field five is read-only and left alone.
    for (int n = 1; n <= 4; ++n) page.rateEdit(n)->setText("100%");
    page.rateEdit(c.field)->setText(c.text);
    line.peer.ClearReceived();
    const size_t before = host.dialogs.asked().size();
    page.Save();
    // Exactly one dialog appears, the error, and no confirmation is asked after it.
    ASSERT_EQ(host.dialogs.asked().size(), before + 1) << c.said;
    EXPECT_EQ(host.dialogs.asked().back().icon, DialogIcon::Error);
    EXPECT_EQ(host.dialogs.asked().back().text, c.said);
    EXPECT_FALSE(line.peer.WaitReceived(1, std::chrono::milliseconds(100))) << c.said;
  }

  // All thirty records are written and the last one is in force. No record is left, so Save shows
  // an error naming 0 of 30 instead of asking, and sends nothing.
  for (int k = 0; k < 30; ++k) host.module.fill('P', 3072 + 6 * k, record(k == 29 ? 0xAA : 0x1A, {20, 10, 0, 0, 0}));
  page.Reload();
  page.rateEdit(1)->setText(" 23%");
  line.peer.ClearReceived();
  page.Save();
  EXPECT_EQ(host.dialogs.asked().back().icon, DialogIcon::Error);
  EXPECT_NE(host.dialogs.asked().back().text.find("0 z 30"), std::string::npos);
  EXPECT_FALSE(line.peer.WaitReceived(1, std::chrono::milliseconds(100)));
}

TEST_F(VatPageTest, RoundingLevelWithOrWithoutADigit) {
  page.levelRadio(3)->setChecked(true);
  page.SaveRoundingLevel();
  EXPECT_TRUE(line.receivedText("\x1B+D" "3\r"));

  line.peer.ClearReceived();
  // Lifting the group's exclusivity lets every radio be unchecked, which sends the command with no
  // digit.
  page.levelRadio(1)->group()->setExclusive(false);
  for (int n = 1; n <= 5; ++n) page.levelRadio(n)->setChecked(false);
  page.SaveRoundingLevel();
  EXPECT_TRUE(line.receivedText("\x1B+D\r"));
}

TEST_F(VatPageTest, DefaultsTakeTheRatesFromAFiscalMemoryFile) {
  QTemporaryDir dir;
  const std::string path = dir.filePath("prom.bin").toStdString();
  std::vector<uint8_t> file(4096, 0);
  const auto rec = record(0xAA, {23, 19, 5, 0, 0});
  // The file mirrors 'P' memory: its rate records start at byte 3072. One in-force record there
  // makes the counter 1/30.
  std::copy(rec.begin(), rec.end(), file.begin() + 3072);
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), file.size());
  logEntry(0, {0xAA, 0x20, 0x09, 0x12, 0x31, 0x23, 0x59});
  host.dialogs.openResult(path);
  page.LoadDefaults();
  EXPECT_EQ(page.counterLabel()->text(), "1/30");
  EXPECT_EQ(page.rateEdit(1)->displayText(), " 23%");
  EXPECT_EQ(page.changeLog()->topLevelItemCount(), 1) << "the log still comes from the module";
  EXPECT_FALSE(host.transfer.ReadFromFile.load());
}

}  // namespace
