// "El. páska" against the module simulator: the blocks read, what the page
// shows, the print request and cancelling from the wait box.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>

#include "reports/journal_sim_host.h"

using namespace std::chrono_literals;

namespace {

// Builds the 256-byte header record from the fields. The tests copy it into journal memory at a
// multiple of 256, so two records share each 512-byte block.
std::vector<uint8_t> Record(const HeaderFields& f) { return HeaderRecord(f); }

}  // namespace

// Seven headers fill (7 + 1) / 2 = 4 blocks. Record 5 starts at byte 5 × 256 = 0x500, which lies
// in the block read at 0x400, so that is the only read.
TEST(JournalOnSimulator, LoadingAnIndexReadsItsBlockAndShowsItsHalf) {
  JournalSimHost j;
  j.loadHeaders({1, 2, 3, 4, 5, 66, 7});
  j.session.sim().clearLogs();
  j.page.indexEdit()->setText("5");
  j.page.BtnHdrsBReloadClick();

  EXPECT_EQ(j.journalReads(), std::vector<std::string>{"00000400"});
  EXPECT_EQ(j.page.numberLabel()->text(), "66");
  EXPECT_EQ(j.page.numberLabel()->accessibleName(), "66");
  // The date comes from the default date bytes of HeaderFields and is shown in the locale's short
  // format.
  EXPECT_EQ(j.page.dateLabel()->text(), QLocale().toString(QDate(2010, 3, 5), QLocale::ShortFormat));
  // PutHeaders gives record k the range 0x10000 + 100 × k to 100 bytes past it, so record 5 shows
  // 0x10000 + 500 and 0x10000 + 600.
  EXPECT_EQ(j.page.startLabel()->text(), QString::number(0x10000 + 500));
  EXPECT_EQ(j.page.endLabel()->text(), QString::number(0x10000 + 600));
  EXPECT_EQ(j.page.indexEdit()->text(), "5");
  EXPECT_TRUE(j.showed("Stahovanie dokončené"));
  EXPECT_TRUE(j.page.previousButton()->isEnabled());
  EXPECT_TRUE(j.page.nextButton()->isEnabled());
  EXPECT_TRUE(j.page.printButton()->isEnabled());

  j.page.BtnHdrsBAddClick();  // record 6 ends the journal
  EXPECT_EQ(j.page.numberLabel()->text(), "7");
  EXPECT_EQ(j.page.indexEdit()->text(), "6");
  EXPECT_FALSE(j.page.nextButton()->isEnabled());
  j.host.EnableLinkControls();  // the window enabling everything keeps next off on the last header
  EXPECT_FALSE(j.page.nextButton()->isEnabled());
  EXPECT_TRUE(j.page.previousButton()->isEnabled());
}

// Record k sits in block k / 2, so number 12 at record 3 needs blocks 0 and 0x200 and no more. The
// index shown is the record's position, 3.
TEST(JournalOnSimulator, SearchReadsEachBlockOnceAndSetsTheIndex) {
  JournalSimHost j;
  j.loadHeaders({9, 10, 11, 12, 13});
  j.session.sim().clearLogs();
  j.page.numberBox()->setValue(12);
  j.page.BtnHdrsBGetClick();

  EXPECT_EQ(j.journalReads(), (std::vector<std::string>{"00000000", "00000200"}));
  EXPECT_EQ(j.page.indexEdit()->text(), "3");
  EXPECT_EQ(j.page.numberLabel()->text(), "12");
  EXPECT_TRUE(j.showed("Stahovanie dokončené"));
}

// The first search leaves header 10 at index 1 on the page, so the later failure can be checked
// against it.
TEST(JournalOnSimulator, AFailedSearchEmptiesTheTextAndKeepsTheHeader) {
  JournalSimHost j;
  j.loadHeaders({9, 10, 11, 12, 13});
  j.page.numberBox()->setValue(10);
  j.page.BtnHdrsBGetClick();
  j.page.textBox()->setPlainText("old text");

  j.page.numberBox()->setValue(99);  // past the mark on record 4
  j.session.sim().clearLogs();
  j.page.BtnHdrsBGetClick();
  // With five headers the search reads blocks 0, 0x200 and 0x400 and stops at the marked record 4
  // without finding 99.
  EXPECT_EQ(j.journalReads().size(), 3u);
  EXPECT_TRUE(j.showed("Hlavička nenájdená"));
  EXPECT_TRUE(j.page.textBox()->toPlainText().isEmpty());
  EXPECT_EQ(j.page.numberLabel()->text(), "10");
  EXPECT_EQ(j.page.indexEdit()->text(), "1");
}

// The one header's range, 0x1F0 to 0x410, spans three blocks, so the text must be joined across
// block edges.
TEST(JournalOnSimulator, TheTextOfAHeaderIsReadBlockByBlock) {
  JournalSimHost j;
  std::vector<uint8_t> m(0x600);
  for (size_t a = 0; a < m.size(); ++a) m[a] = static_cast<uint8_t>('a' + a % 26);
  HeaderFields f;
  f.mark = 1;
  f.number = 5;
  f.start = 0x1F0;
  f.end = 0x410;
  const std::vector<uint8_t> rec = Record(f);
  std::copy(rec.begin(), rec.end(), m.begin());
  // These bytes test the text's conversion: an escape byte, a zero, a CR before an LF, and a last
  // character one byte before the end.
  m[0x1F0] = 0x1B;
  m[0x300] = 0x00;
  m[0x301] = '\r';
  m[0x302] = '\n';
  m[0x40F] = 'Z';
  j.loadJournal(m);
  j.page.showTextCheck()->setChecked(true);
  j.session.sim().clearLogs();
  j.page.BtnHdrsBReloadClick();

  // The first read fetches the header at block 0. The next three cover the range, which starts in
  // block 0 and ends in block 0x400.
  EXPECT_EQ(j.journalReads(), (std::vector<std::string>{"00000000", "00000000", "00000200", "00000400"}));
  std::string expected;
  // The end address is excluded, so 0x40F is the last byte shown. The escape byte becomes ~27~, a
  // zero becomes ~0~, and each CR is dropped.
  for (size_t a = 0x1F0; a < 0x410; ++a)
    expected += m[a] == 0x1B ? "~27~" : m[a] == 0 ? "~0~" : m[a] == '\r' ? "" : std::string(1, char(m[a]));
  EXPECT_EQ(j.page.textBox()->toPlainText().toStdString(), expected);
  EXPECT_TRUE(j.showed("Stahování dokončené"));
}

// With autoRecode on, the five bytes from 0x200 to 0x205 must come out as the text given in UTF-8.
TEST(JournalOnSimulator, RecodingShowsTheModuleCodePageIn1250) {
  JournalSimHost j;
  j.session.autoRecode = true;
  std::vector<uint8_t> m(0x400);
  HeaderFields f;
  f.mark = 1;
  f.number = 1;
  f.start = 0x200;
  f.end = 0x205;
  const std::vector<uint8_t> rec = Record(f);
  std::copy(rec.begin(), rec.end(), m.begin());
  const std::string text852 = "\x9Flt\xA0\xE7";  // "čltáš" in code page 852
  std::copy(text852.begin(), text852.end(), m.begin() + 0x200);
  j.loadJournal(m);
  j.page.showTextCheck()->setChecked(true);
  j.page.BtnHdrsBReloadClick();
  EXPECT_EQ(j.page.textBox()->toPlainText(), QString::fromUtf8("čltáš"));
}

// Header 78 must never be shown with the text of document 77.
TEST(JournalOnSimulator, ARangeOfMoreThanOneMebibyteIsRefusedUnreadAndNoOldTextStays) {
  // Header 77 at record 0 owns a 16-byte text at 0x200. Header 78 at record 1, in the same block,
  // claims a range past 2048 blocks.
  JournalSimHost j;
  std::vector<uint8_t> m(0x600, 'x');
  HeaderFields f77;
  f77.number = 77;
  f77.start = 0x200;
  f77.end = 0x210;
  HeaderFields f78;
  f78.mark = 1;
  f78.number = 78;
  f78.start = 0;
  f78.end = 2048 * 512 + 1;  // 2049 blocks
  const std::vector<uint8_t> r77 = Record(f77), r78 = Record(f78);
  std::copy(r77.begin(), r77.end(), m.begin());
  std::copy(r78.begin(), r78.end(), m.begin() + 256);
  j.loadJournal(m);
  j.page.showTextCheck()->setChecked(true);
  // This load shows record 0 with its text, so there is old text on the page for the next step to
  // clear.
  j.page.BtnHdrsBReloadClick();
  ASSERT_EQ(j.page.numberLabel()->text(), "77");
  ASSERT_EQ(j.page.textBox()->toPlainText(), QString(16, QLatin1Char('x')));

  j.session.sim().clearLogs();
  j.page.BtnHdrsBAddClick();
  EXPECT_EQ(j.page.numberLabel()->text(), "78");
  EXPECT_EQ(j.journalReads().size(), 1u);  // the header only
  EXPECT_TRUE(j.showed("Chyba stahovania!"));
  EXPECT_TRUE(j.page.textBox()->toPlainText().isEmpty());

  // Without the text wanted, a new header still takes the old text away.
  j.page.BtnHdrsBSubClick();
  // Going back to 77 brings its text again before the step that runs without the text wanted.
  ASSERT_FALSE(j.page.textBox()->toPlainText().isEmpty());
  j.page.showTextCheck()->setChecked(false);
  j.page.BtnHdrsBAddClick();
  EXPECT_EQ(j.page.numberLabel()->text(), "78");
  EXPECT_TRUE(j.page.textBox()->toPlainText().isEmpty());
}

// The journal is one 256-byte record whose default date bytes give the 20100305 sent after ESC C
// B.
TEST(JournalOnSimulator, PrintSendsDateAndNumberWithCrLf) {
  JournalSimHost j;
  EXPECT_FALSE(j.page.printButton()->isEnabled());  // no header yet
  HeaderFields f;
  f.mark = 1;
  f.number = 7;
  j.loadJournal(Record(f));
  j.page.BtnHdrsBReloadClick();
  ASSERT_TRUE(j.page.printButton()->isEnabled());

  j.session.sim().clearLogs();
  j.page.PrintPaskaBtnClick();
  ASSERT_TRUE(j.session.sim().waitForCommand("ESC C B", 3s));
  // The wire holds ESC, "CB", the date as eight digits, the number without padding, and CR LF.
  EXPECT_EQ(j.sentBytes(), std::string("\x1B" "CB" "20100305" "7" "\r\n"));
  EXPECT_TRUE(j.showed("Tlač OK !"));
}

// 0x4000 zero bytes are 32 blocks with no marked record, so only the Escape stops the search. The
// box cancels once two reads are logged.
TEST(JournalOnSimulator, EscapeEndsALongSearchWithinOneBlock) {
  SimOptions paced;
  paced.paceOutput = true;  // 9600 Bd: a block's 514 bytes take about half a second
  JournalSimHost j(paced);
  j.loadJournal(std::vector<uint8_t>(0x4000, 0));  // no mark: the search would run on
  size_t readsAtEscape = 0;
  EscapeWaitBox box(j.session.transfer, [&] {
    readsAtEscape = j.journalReads().size();
    return readsAtEscape >= 2;
  });
  j.session.services().waitBox = &box;
  j.page.numberBox()->setValue(1);
  j.session.sim().clearLogs();
  j.page.BtnHdrsBGetClick();

  ASSERT_TRUE(box.cancelled);
  EXPECT_LE(j.journalReads().size(), readsAtEscape + 1);  // the block in flight at most
  EXPECT_LT(box.doneAt - box.cancelledAt, 400ms);         // less than one block on the wire
  // A cancelled search leaves no header loaded.
  EXPECT_FALSE(j.page.header());
  EXPECT_TRUE(j.showed("Zrušené"));  // the search's progress does not go on turning
}

// PageShown loads index 0. Previous is off on the first header, and next is on because the demo
// journal holds more.
TEST(JournalOnSimulator, ShowingThePageLoadsTheFirstHeaderOfTheJournal) {
  JournalSimHost j;  // the demo journal: a few days of receipts and closings
  j.page.PageShown();
  EXPECT_EQ(j.page.indexEdit()->text(), "0");
  EXPECT_EQ(j.page.numberLabel()->text(), "1");
  EXPECT_FALSE(j.page.previousButton()->isEnabled());
  EXPECT_TRUE(j.page.nextButton()->isEnabled());
  j.page.showTextCheck()->setChecked(true);
  j.page.BtnHdrsBAddClick();
  EXPECT_EQ(j.page.numberLabel()->text(), "2");
  EXPECT_FALSE(j.page.textBox()->toPlainText().isEmpty());
}

// With no header, enabling the link controls turns on only find and load.
TEST(JournalOnSimulator, BeforeAnyHeaderOnlyTheRequestsAreOffered) {
  JournalSimHost j;
  j.host.EnableLinkControls();
  EXPECT_TRUE(j.page.findButton()->isEnabled());
  EXPECT_TRUE(j.page.loadButton()->isEnabled());
  EXPECT_FALSE(j.page.printButton()->isEnabled());
  EXPECT_FALSE(j.page.previousButton()->isEnabled());
  EXPECT_FALSE(j.page.nextButton()->isEnabled());
  j.host.DisableLinkControls();
  EXPECT_FALSE(j.page.findButton()->isEnabled());
}

// Header 2 at index 1 is shown before the fault, so the failed step can be checked against it.
TEST(JournalOnSimulator, AFailedStepKeepsTheIndexWithTheHeaderShown) {
  JournalSimHost j;
  j.loadHeaders({1, 2, 3, 4});
  j.page.indexEdit()->setText("1");
  j.page.BtnHdrsBReloadClick();
  ASSERT_EQ(j.page.numberLabel()->text(), "2");

  j.session.sim().faults().corruptBlockCrc(11);  // every attempt of the next read
  // Next asks for index 2. The read fails, and the index and header stay as they were instead of
  // moving on.
  j.page.BtnHdrsBAddClick();
  EXPECT_TRUE(j.showed("Chyba stahovania!"));
  EXPECT_EQ(j.page.indexEdit()->text(), "1");
  EXPECT_EQ(j.page.numberLabel()->text(), "2");
  ASSERT_TRUE(j.page.header());
  EXPECT_EQ(j.page.header()->number, 2);

  j.page.BtnHdrsBAddClick();  // the module answers again
  // The retried step reads index 2 and shows header 3.
  EXPECT_EQ(j.page.indexEdit()->text(), "2");
  EXPECT_EQ(j.page.numberLabel()->text(), "3");
}
