// "Hlavička" and "Fiskálny LOGOTYP" against the module simulator over a
// pseudo-terminal: real port, real workers, the module's own memories.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <algorithm>
#include <chrono>

#include "fiscal/header_page.h"
#include "fiscal/header_text_file.h"
#include "fiscal/logotype_group.h"
#include "support/fake_page_host.h"
#include "support/scratch_files.h"
#include "support/sim_session.h"
#include "fiscal/prom_write_questions.h"
#include "transfer/prom_record_write.h"

namespace {

using Bytes = std::vector<uint8_t>;
using std::chrono::seconds;

Bytes Of(const std::string& s) { return Bytes(s.begin(), s.end()); }

SimOptions Fresh() {
  SimOptions o;
  o.activated = false;  // identity records only: header and logotype slots free
  return o;
}

class HeaderOnSimulator : public ::testing::Test {
 protected:
  explicit HeaderOnSimulator(SimOptions options = {}) : session(options) {
    host.useServices(&session.services());
  }

  int commandsStartingWith(const std::string& prefix) {
    const auto log = session.sim().commandLog();
    return static_cast<int>(std::count_if(log.begin(), log.end(), [&](const std::string& line) {
      return line.rfind(prefix, 0) == 0;
    }));
  }
  std::vector<std::string> blockWrites() {
    std::vector<std::string> lines;
    for (const std::string& line : session.sim().commandLog())
      if (line.rfind("ESC S", 0) == 0) lines.push_back(line);
    return lines;
  }

  void expectOnlyChanged(char memory, const Bytes& before, std::vector<std::pair<size_t, size_t>> ranges) {
    const Bytes after = session.sim().dump(memory);
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < after.size(); ++i) {
      bool inside = false;
      for (auto [first, last] : ranges) inside = inside || (i >= first && i < last);
      if (!inside) {
        ASSERT_EQ(after[i], before[i]) << memory << " address " << i;
      }
    }
  }

  struct AppFirst {
    AppFirst() { EnsureTestApp(); }
  } app_;
  FakePageHost host;
  SimSession session;
  ScratchDir dir{"kr-header-sim"};
};

class FreshHeaderOnSimulator : public HeaderOnSimulator {
 protected:
  FreshHeaderOnSimulator() : HeaderOnSimulator(Fresh()) {}
};

TEST_F(FreshHeaderOnSimulator, FiscalHeaderGoesIntoTheFreeSlotAfterItsQuestion) {
  HeaderPage page(host);
  page.PageShown();
  EXPECT_EQ(page.slotCounter()->text(), "0/1");
  const Bytes before = session.sim().dump('P');

  page.fiscalMemo()->setPlainText("~27~!~16~SHOP\nUlica 5");
  session.sim().clearLogs();
  session.dialogs.answer(kYes);
  page.BtnSave_p_headClick();
  ASSERT_EQ(session.dialogs.asked().size(), 1u);
  const auto question = session.dialogs.asked()[0];
  EXPECT_EQ(question.text, FiscalHeaderWriteQuestion("~27~!~16~SHOP", false));
  EXPECT_EQ(question.buttons, kYes | kNo | DefaultIs(kNo));
  EXPECT_EQ(page.slotCounter()->text(), "1/1");
  EXPECT_FALSE(page.HeaderChanged());

  const Bytes packed = Of("\xAA\x1B!\x10SHOP\r\nUlica 5\r\n\x03");
  const Bytes p = session.sim().dump('P');
  EXPECT_EQ(Bytes(p.begin() + 512, p.begin() + 512 + packed.size()), packed);
  expectOnlyChanged('P', before, {{512, 512 + packed.size()}});
  // The block with the marker goes last.
  EXPECT_EQ(blockWrites(), (std::vector<std::string>{"ESC S P 00000400", "ESC S P 00000600", "ESC S P 00000200"}));

  page.BtnReload_p_headClick();  // answered after everything sent before it
  EXPECT_EQ(commandsStartingWith("ESC l Hlavicka"), 1);
  EXPECT_EQ(page.fiscalMemo()->toPlainText(), "~27~!~16~SHOP\nUlica 5");
}

// Enter alone on the question writes nothing; the question over a valid
// header says that the slot is spent by it.
TEST_F(HeaderOnSimulator, EnterAloneWritesNothingAndAnOverwriteSaysWhatItSpends) {
  HeaderPage page(host);
  page.PageShown();
  EXPECT_EQ(page.slotCounter()->text(), "1/1");
  page.fiscalMemo()->setPlainText("Iny obchod\nUlica 7");
  const Bytes before = session.sim().dump('P');
  session.sim().clearLogs();
  page.BtnSave_p_headClick();  // unanswered: the box's default
  EXPECT_EQ(session.sim().dump('P'), before);
  EXPECT_TRUE(blockWrites().empty());
  EXPECT_EQ(commandsStartingWith("ESC l Hlavicka"), 0);
  ASSERT_EQ(session.dialogs.asked().size(), 1u);
  EXPECT_EQ(session.dialogs.asked()[0].text, FiscalHeaderWriteQuestion("Iny obchod", true));
  EXPECT_NE(session.dialogs.asked()[0].text.find("zostáva 0 z 1"), std::string::npos);
  EXPECT_EQ(page.fiscalMemo()->toPlainText(), "Iny obchod\nUlica 7");  // the edit stays
}

TEST_F(FreshHeaderOnSimulator, SpentSlotWritesNothingLogsNothingAndSaysSo) {
  session.sim().load('P', {0x1A}, 512);
  HeaderPage page(host);
  page.PageShown();
  page.fiscalMemo()->setPlainText("novy");
  const Bytes before = session.sim().dump('P');
  session.sim().clearLogs();
  page.BtnSave_p_headClick();
  page.BtnReload_p_headClick();

  EXPECT_EQ(session.sim().dump('P'), before);
  EXPECT_TRUE(blockWrites().empty());
  EXPECT_EQ(commandsStartingWith("ESC l Hlavicka"), 0);
  const auto asked = session.dialogs.asked();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].text, kPromSpentText);
  EXPECT_EQ(asked[0].icon, DialogIcon::Error);
}

TEST_F(FreshHeaderOnSimulator, FailedVerificationSpendsTheSlotSaysSoAndLogsNoChange) {
  HeaderPage page(host);
  page.PageShown();
  page.fiscalMemo()->setPlainText("HLAVICKA");
  session.sim().faults().dropPromWrites(3);  // the record's blocks are acknowledged, not kept
  session.dialogs.answer(kYes);
  session.sim().clearLogs();
  page.BtnSave_p_headClick();
  page.BtnReload_p_headClick();

  const auto asked = session.dialogs.asked();
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[1].text, std::string(kPromVerifyFailedText) + "\n" + kPromMarkedInvalidText);
  EXPECT_EQ(asked[1].buttons, unsigned{kOk});
  EXPECT_EQ(session.sim().dump('P')[512], 0x1A);  // spent for good
  EXPECT_EQ(commandsStartingWith("ESC l Hlavicka"), 0);
  EXPECT_NE(page.slotCounter()->text(), "1/1");
}

// The second block of the header fails for good: the marker's block never
// goes out, so the fiscal memory holds no valid header, and the page says
// the slot stayed free and offers the retry (No by default).
TEST_F(FreshHeaderOnSimulator, SecondBlockFailingLeavesNoValidHeaderAndSaysSo) {
  HeaderPage page(host);
  page.PageShown();
  page.fiscalMemo()->setPlainText(QString(600, QLatin1Char('H')));  // over three blocks
  session.sim().faults().failPromWriteAfter(1);
  session.dialogs.answer(kYes);
  session.sim().clearLogs();
  page.BtnSave_p_headClick();

  EXPECT_EQ(session.sim().dump('P')[512], 0x00);  // no valid header
  const auto asked = session.dialogs.asked();
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[1].text, std::string(kPromStillFreeText) + "\n" + kPromRetryFreeQuestion);
  EXPECT_EQ(asked[1].buttons, kYes | kNo | DefaultIs(kNo));
  EXPECT_EQ(commandsStartingWith("ESC l Hlavicka"), 0);
  EXPECT_EQ(page.slotCounter()->text(), "0/1");
  EXPECT_TRUE(page.fiscalHeaderUnsaved());  // the text is still there to write again
}

// A new connection while the page is shown: nothing read from the last module
// is written into this one.
TEST_F(HeaderOnSimulator, AHeaderReadFromTheLastModuleIsNeverWrittenToTheNext) {
  HeaderPage page(host);
  page.PageShown();
  EXPECT_TRUE(page.fiscalHeaderReadOnThisConnection());
  session.owner.SetModuleConnected(false);
  session.sim().load('P', Of("\xAA" "DRUHY MODUL\r\n\x03"), 512);
  session.owner.SetModuleConnected(true);
  EXPECT_FALSE(page.fiscalHeaderReadOnThisConnection());

  const Bytes before = session.sim().dump('P');
  session.sim().clearLogs();
  page.BtnSave_p_headClick();
  page.underlineSymbolEdit()->setText("#");
  page.BtnHeadSaveClick();  // the supplemental header too belongs to the last module
  EXPECT_TRUE(blockWrites().empty());
  EXPECT_TRUE(session.dialogs.asked().empty());
  EXPECT_EQ(session.sim().dump('P'), before);

  page.ReloadVisible();  // what the window runs after the connection
  EXPECT_TRUE(page.fiscalHeaderReadOnThisConnection());
  EXPECT_EQ(page.fiscalMemo()->toPlainText(), "DRUHY MODUL");
}

// Leaving with an edited fiscal header: the question says what its Yes saves,
// and coming back keeps the edit.
TEST_F(HeaderOnSimulator, LeavingKeepsAFiscalHeaderEditAndSaysWhatIsSaved) {
  HeaderPage page(host);
  page.PageShown();
  page.fiscalMemo()->setPlainText("Zmenena hlavicka");
  page.underlineSymbolEdit()->setText("*");
  session.dialogs.answer(kYes);
  page.Leave();
  ASSERT_EQ(session.dialogs.asked().size(), 1u);
  const std::string text = session.dialogs.asked()[0].text;
  EXPECT_EQ(text.rfind("Údaje boli zmenené. Uložit?\nUloží sa doplňujúca hlavička.", 0), 0u) << text;
  EXPECT_NE(text.find("hlavičky pre fiskálnu pamäť sa neuloží"), std::string::npos) << text;
  EXPECT_EQ(session.sim().dump('E')[9712], '*');

  page.PageShown();
  EXPECT_EQ(page.fiscalMemo()->toPlainText(), "Zmenena hlavicka");
  page.BtnReload_p_headClick();  // asked for: the module's header again
  EXPECT_NE(page.fiscalMemo()->toPlainText(), "Zmenena hlavicka");
}

TEST_F(HeaderOnSimulator, SupplementalHeaderUnderlineAndPrinterInitChangeOnlyTheirBytes) {
  HeaderPage page(host);
  page.PageShown();
  const Bytes before = session.sim().dump('E');
  page.supplementalMemo()->setPlainText("Doplnok");
  page.underlineSymbolEdit()->setText("=");
  page.underlineLengthEdit()->setText("40");
  page.printerInitEdit()->setText("~27~@~1~");
  page.BtnHeadSaveClick();

  const Bytes e = session.sim().dump('E');
  EXPECT_EQ(e[9712], '=');
  EXPECT_EQ(e[9715], 40);
  EXPECT_EQ(Bytes(e.begin() + 9731, e.begin() + 9741), Of("Doplnok\r\n\x03"));
  EXPECT_EQ(Bytes(e.begin() + 31951, e.begin() + 31957), (Bytes{0x00, 0x03, 0x1B, 0x40, 0x01, 0x03}));
  expectOnlyChanged('E', before, {{9712, 9713}, {9715, 9716}, {9731, 9741}, {31951, 31957}});
}

// After a save, a stray Enter on leaving must not write the nine blocks again.
TEST_F(HeaderOnSimulator, ASuccessfulSaveLeavesNothingToAskAbout) {
  HeaderPage page(host);
  page.PageShown();
  page.supplementalMemo()->setPlainText("Doplnok");
  page.BtnHeadSaveClick();
  session.sim().clearLogs();
  EXPECT_FALSE(page.leavePromptDue());
  page.Leave();
  EXPECT_TRUE(session.dialogs.asked().empty());
  EXPECT_TRUE(blockWrites().empty());

  // An edit of the fiscal header is not saved by that button: it still counts.
  page.PageShown();
  page.fiscalMemo()->setPlainText("FISKAL 2");
  page.supplementalMemo()->setPlainText("Doplnok 2");
  page.BtnHeadSaveClick();
  EXPECT_TRUE(page.leavePromptDue());
}

// A 500 kB header file was written as "Zápis v poriadku" and about 41 lines came back.
TEST_F(HeaderOnSimulator, AHeaderTooLongForItsRecordIsRefusedWithNothingWritten) {
  HeaderPage page(host);
  page.PageShown();
  std::string file;
  while (file.size() < 500000) file += "Riadok hlavicky " + std::to_string(file.size()) + "\r\n";
  WriteFileBytes(dir.path("long.txt"), Of(file));
  session.dialogs.openResult(dir.path("long.txt"));
  page.loadSupplementalHeaderFile();
  ASSERT_GT(page.supplementalMemo()->blockCount(), 1000);
  const Bytes before = session.sim().dump('E');
  session.sim().clearLogs();

  page.BtnHeadSaveClick();
  EXPECT_TRUE(WaitUntil([&] { return session.label.saw("Text je príliš dlhý"); }, seconds(5)));
  const std::vector<std::string> shown = session.label.texts();
  EXPECT_NE(std::find_if(shown.begin(), shown.end(),
                         [](const std::string& t) { return t.find("najviac 1023") != std::string::npos; }),
            shown.end());
  EXPECT_TRUE(blockWrites().empty());
  EXPECT_EQ(session.sim().dump('E'), before);
  EXPECT_FALSE(session.label.saw("Zápis v poriadku"));

  // The same for the fiscal header and the printer init.
  page.supplementalMemo()->setPlainText("kratka");
  page.printerInitEdit()->setText(QString(60, QLatin1Char('p')));
  page.BtnHeadSaveClick();
  page.fiscalMemo()->setPlainText(QString(1600, QLatin1Char('f')));
  page.BtnSave_p_headClick();
  EXPECT_TRUE(WaitUntil([&] {
    const auto t = session.label.texts();
    return std::count_if(t.begin(), t.end(), [](const std::string& x) {
             return x.find("najviac 46") != std::string::npos || x.find("najviac 1534") != std::string::npos;
           }) >= 2;
  }, seconds(5)));
  EXPECT_TRUE(blockWrites().empty());

  // A file over the reader's limit says so.
  WriteFileBytes(dir.path("huge.txt"), Bytes(kMaxHeaderFileBytes + 1, 'a'));
  session.dialogs.openResult(dir.path("huge.txt"));
  page.loadSupplementalHeaderFile();
  ASSERT_FALSE(session.dialogs.asked().empty());
  EXPECT_EQ(session.dialogs.asked().back().text, "Súbor je príliš veľký (viac ako 1048576 bajtov).");
}

TEST_F(HeaderOnSimulator, GraphicLogoIsWrittenWhileTheWindowGoesOn) {
  HeaderPage page(host);
  page.PageShown();
  Bytes logo(1000);
  for (size_t i = 0; i < logo.size(); ++i) logo[i] = static_cast<uint8_t>(255 - i % 251);
  WriteFileBytes(dir.path("logo.bin"), logo);
  page.logoPathEdit()->setText(QString::fromStdString(dir.path("logo.bin")));
  page.printLogoCheck()->setChecked(true);
  const Bytes before = session.sim().dump('E');
  session.sim().clearLogs();
  const int waited = session.waitBox.shown();
  page.logoSaveButton()->click();
  EXPECT_EQ(session.waitBox.shown(), waited);  // no wait box: the click returned at once

  ASSERT_TRUE(WaitUntil([&] { return session.label.saw("Zápis v poriadku"); }, seconds(30)));
  const Bytes e = session.sim().dump('E');
  EXPECT_EQ(Bytes(e.begin() + 13315, e.begin() + 13318), (Bytes{1, 0x03, 0xE8}));
  EXPECT_EQ(Bytes(e.begin() + 13318, e.begin() + 14318), logo);
  expectOnlyChanged('E', before, {{13315, 14318}});
  EXPECT_EQ(blockWrites(), (std::vector<std::string>{"ESC S E 00003400", "ESC S E 00003600"}));
}

class LogotypeOnSimulator : public FreshHeaderOnSimulator {
 protected:
  Bytes module(size_t at, size_t n) {
    const Bytes p = session.sim().dump('P');
    return Bytes(p.begin() + at, p.begin() + at + n);
  }
  void write(const Bytes& file) {
    WriteFileBytes(dir.path("logotyp.bin"), file);
    group.logotypePathEdit()->setText(QString::fromStdString(dir.path("logotyp.bin")));
    group.BtnSaveLogotypClick();
  }
  LogotypeGroup group{host};
};

TEST_F(LogotypeOnSimulator, StoresAtMost1021BytesWithTheirLengthAfterItsQuestion) {
  Bytes file(1500);
  for (size_t i = 0; i < file.size(); ++i) file[i] = static_cast<uint8_t>(i * 13);
  session.dialogs.answer(kYes);
  write(file);
  EXPECT_EQ(module(2048, 3), (Bytes{0xAA, 0x03, 0xFD}));
  EXPECT_EQ(module(2051, 1021), Bytes(file.begin(), file.begin() + 1021));
  ASSERT_EQ(session.dialogs.asked().size(), 1u);
  EXPECT_EQ(session.dialogs.asked()[0].text, LogotypeWriteQuestion(dir.path("logotyp.bin"), 1021, false));
  EXPECT_EQ(session.dialogs.asked()[0].buttons, kYes | kNo | DefaultIs(kNo));

  // A second click over the valid logotype says what it spends; Enter alone writes nothing.
  session.sim().clearLogs();
  write(Bytes(10, 0x44));
  EXPECT_EQ(module(2048, 3), (Bytes{0xAA, 0x03, 0xFD}));
  EXPECT_TRUE(blockWrites().empty());
  ASSERT_EQ(session.dialogs.asked().size(), 2u);
  EXPECT_EQ(session.dialogs.asked()[1].text, LogotypeWriteQuestion(dir.path("logotyp.bin"), 10, true));
}

TEST_F(LogotypeOnSimulator, EmptyFileSpentSlotAndVanishedFileChangeNothing) {
  session.sim().clearLogs();
  group.logotypePathEdit()->setText(QString::fromStdString(dir.path("gone.bin")));
  group.BtnSaveLogotypClick();
  EXPECT_TRUE(WaitUntil([&] { return session.label.saw("! Chyba uloženia !"); }));
  EXPECT_TRUE(session.sim().commandLog().empty());  // not even read

  write({});  // 0 bytes: refused before anything is sent
  EXPECT_TRUE(session.sim().commandLog().empty());
  ASSERT_EQ(session.dialogs.asked().size(), 1u);
  EXPECT_EQ(session.dialogs.asked()[0].text, kLogotypeEmptyText);

  session.sim().load('P', {0x1A}, 2048);
  const Bytes spent = session.sim().dump('P');
  write(Bytes(10, 0x33));
  EXPECT_EQ(session.sim().dump('P'), spent);
  EXPECT_TRUE(blockWrites().empty());
  ASSERT_EQ(session.dialogs.asked().size(), 2u);
  EXPECT_EQ(session.dialogs.asked()[1].text, kPromSpentText);
}

// The logotype's second block fails: no valid marker, and the window says so.
TEST_F(LogotypeOnSimulator, FailedBlockLeavesNoValidLogotype) {
  session.sim().faults().failPromWriteAfter(0);  // the first block sent: the record's second
  session.dialogs.answer(kYes);
  session.dialogs.answer(kNo);
  write(Bytes(900, 0x21));
  EXPECT_EQ(module(2048, 1), Bytes{0x00});
  ASSERT_EQ(session.dialogs.asked().size(), 2u);
  EXPECT_EQ(session.dialogs.asked()[1].text, std::string(kPromStillFreeText) + "\n" + kPromRetryFreeQuestion);
}

TEST(LogotypeGroupTest, ListEntriesFillThePath) {
  EnsureTestApp();
  FakePageHost host;
  host.logotypeNames = {"Predajňa", "Sklad"};
  host.logotypePaths = {"/data/predajna.bin", "/data/sklad.bin"};
  LogotypeGroup group(host);
  EXPECT_EQ(group.logotypePathEdit()->text(), "/data/predajna.bin");
  group.logotypeBox()->setCurrentIndex(1);
  EXPECT_EQ(group.logotypePathEdit()->text(), "/data/sklad.bin");
  group.LogotypComboBoxChange(5);
  EXPECT_EQ(group.logotypePathEdit()->text(), "/data/sklad.bin");
}

}  // namespace
