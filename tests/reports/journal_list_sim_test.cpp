// "Načítaj zoznam" on a simulated module with a journal of 3000 documents:
// the blocks read with and without the cache, the rows shown as they arrive,
// choosing a row, and the cancel.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QLineEdit>
#include <QItemSelectionModel>
#include <QTreeView>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>

#include "journal_fill.h"
#include "module_core.h"
#include "reports/journal_list_panel.h"
#include "reports/journal_rows_model.h"
#include "reports/journal_sim_host.h"
#include "support/scratch_files.h"

using namespace std::chrono_literals;

namespace {

std::string Block(uint32_t j) {
  char text[16];
  std::snprintf(text, sizeof text, "%08X", j * 512);
  return text;
}

SimOptions ThousandsOfDocuments() {
  SimOptions o;
  o.journalDocs = 3000;
  return o;
}

class JournalListOnSimulator : public ::testing::Test {
 protected:
  JournalListOnSimulator() {
    j.page.setJournalCacheFolder(dir.path("cache"));
    j.session.services().waitBox = &box;
  }
  // Lists and returns the journal blocks read, in order.
  std::vector<std::string> list() {
    j.session.sim().clearLogs();
    rowsWhileRunning = 0;
    j.page.BtnListLoadClick();
    return j.journalReads();
  }
  JournalRowsModel& rows() { return *j.page.listPanel()->model(); }

  ScratchDir dir{"kr-journal-list"};
  JournalSimHost j{ThousandsOfDocuments()};
  int rowsWhileRunning = 0;  // the rows on the list when the box first saw some
  EscapeWaitBox box{j.session.transfer, [this] {
                      if (rowsWhileRunning == 0) rowsWhileRunning = rows().rowCount();
                      return false;
                    }};
};

TEST_F(JournalListOnSimulator, ReadsEachBlockOnceThenOnlyTheTwoChecks) {
  const std::vector<std::string> first = list();
  EXPECT_EQ(first.size(), 1500u);
  EXPECT_EQ(std::set<std::string>(first.begin(), first.end()).size(), 1500u) << "each block once";
  ASSERT_EQ(rows().rowCount(), 3000);
  EXPECT_GT(rowsWhileRunning, 0) << "rows appear while the listing runs";
  EXPECT_LT(rowsWhileRunning, 3000);
  for (int r : {0, 1, 1499, 2999}) {
    EXPECT_EQ(rows().row(r).recordIndex, r);
    EXPECT_EQ(rows().row(r).number, r + 1);
  }
  EXPECT_TRUE(rows().row(2999).lastRecord);
  EXPECT_TRUE(j.showed("Zoznam dokladov: 3000"));

  EXPECT_EQ(list(), (std::vector<std::string>{Block(0), Block(1499)}));
  EXPECT_EQ(rows().rowCount(), 3000);
  EXPECT_EQ(rows().data(rows().index(2999, JournalRowsModel::Number), Qt::DisplayRole).toString(), "3000");

  // "Nájdi" for any listed number: the two checks, nothing more.
  for (int number : {1, 1777, 3000}) {
    j.session.sim().clearLogs();
    j.page.numberBox()->setValue(number);
    j.page.BtnHdrsBGetClick();
    EXPECT_LE(j.journalReads().size(), 2u) << number;
    EXPECT_EQ(j.page.numberLabel()->text(), QString::number(number));
    EXPECT_EQ(j.page.indexEdit()->text(), QString::number(number - 1));
  }
}

TEST_F(JournalListOnSimulator, AppendedDocumentsAndAReplacedJournal) {
  list();
  j.session.sim().withCore([](ModuleCore& core) { appendJournalDocuments(core, 10); });
  const std::vector<std::string> appended = list();
  // block 0, the last cached block (1499) and the five blocks of the ten new headers
  EXPECT_EQ(appended, (std::vector<std::string>{Block(0), Block(1499), Block(1500), Block(1501), Block(1502),
                                                Block(1503), Block(1504)}));
  EXPECT_EQ(rows().rowCount(), 3010);
  EXPECT_FALSE(rows().row(2999).lastRecord);

  // Another journal: block 0 differs, the cache goes and everything is read again.
  j.session.sim().withCore([](ModuleCore& core) { core.journalMemory.set(4, 0x77); });
  const std::vector<std::string> replaced = list();
  EXPECT_EQ(std::set<std::string>(replaced.begin(), replaced.end()).size(), 1505u);
  EXPECT_EQ(rows().rowCount(), 3010);
  EXPECT_EQ(rows().row(0).number, 0x77);
  EXPECT_TRUE(j.showed("Elektronická páska v module sa zmenila"));
}

TEST_F(JournalListOnSimulator, AChosenRowIsShownInTheHeaderView) {
  list();
  j.session.sim().clearLogs();
  QTreeView* list = j.page.listPanel()->table();
  list->selectionModel()->setCurrentIndex(list->model()->index(2500, 0),
                                          QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  EXPECT_EQ(j.page.numberLabel()->text(), "2501");
  EXPECT_EQ(j.page.indexEdit()->text(), "2500");
  EXPECT_TRUE(j.journalReads().empty()) << "the row is shown as it was read";
}

TEST_F(JournalListOnSimulator, ADateRangeIsSelectedAndItsTextsExportedAsThePageShowsThem) {
  list();
  j.page.listPanel()->fromDate()->setDate(QDate(2025, 3, 3));
  j.page.listPanel()->toDate()->setDate(QDate(2025, 3, 3));
  j.session.sim().clearLogs();
  j.page.BtnListDatesClick();
  EXPECT_EQ(j.journalReads().size(), 2u) << "all of it is cached: only the two checks";
  const std::vector<int> chosen = j.page.listPanel()->selectedRows();
  ASSERT_EQ(chosen.size(), 50u);
  EXPECT_EQ(chosen.front(), 50);
  EXPECT_EQ(chosen.back(), 99);

  const std::string path = dir.path("doklady.txt");
  j.session.dialogs.saveResult(path);
  j.page.BtnListExportClick();
  ASSERT_TRUE(std::filesystem::exists(path));
  const std::vector<uint8_t> bytes = ReadFileBytes(path);
  const QString exported = QString::fromUtf8(reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size()));

  // What the page shows for each, one after the other.
  j.page.showTextCheck()->setChecked(true);
  QString shown;
  for (int r : chosen) {
    j.page.ListRowChosen(r);
    shown += QStringLiteral("Doklad č. %1, 2025-03-03, hlavička č. %2\n").arg(r + 1).arg(r) +
             j.page.textBox()->toPlainText() + "\n\n";
  }
  EXPECT_EQ(exported, shown);

  const std::string csv = dir.path("zoznam.csv");
  j.session.dialogs.saveResult(csv);
  j.page.BtnListCsvClick();
  const std::vector<uint8_t> csvBytes = ReadFileBytes(csv);
  EXPECT_EQ(std::count(csvBytes.begin(), csvBytes.end(), '\n'), 3001) << "a caption line and one line per header";
}

TEST_F(JournalListOnSimulator, TheCancelEndsWithinOneBlockAndKeepsTheRows) {
  size_t readsAtEscape = 0;
  EscapeWaitBox escape(j.session.transfer, [&] {
    readsAtEscape = j.journalReads().size();
    return readsAtEscape >= 100;
  });
  j.session.services().waitBox = &escape;
  const std::vector<std::string> reads = list();
  ASSERT_TRUE(escape.cancelled);
  EXPECT_LE(reads.size(), readsAtEscape + 1);
  EXPECT_LT(escape.doneAt - escape.cancelledAt, 400ms);
  // Two rows for every block read whole; the block in flight may have been cut off.
  const size_t kept = static_cast<size_t>(rows().rowCount());
  EXPECT_EQ(kept % 2, 0u);
  EXPECT_GE(kept / 2 + 1, reads.size());
  EXPECT_LE(kept / 2, reads.size());
  EXPECT_TRUE(j.showed("Zrušené"));

  // The next listing goes on after the rows kept: the two checks, then the rest once.
  j.session.services().waitBox = &box;
  const std::vector<std::string> rest = list();
  EXPECT_EQ(rows().rowCount(), 3000);
  EXPECT_EQ(rest.size(), 2 + 1500 - kept / 2);
}

}  // namespace
