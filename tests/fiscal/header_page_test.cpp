// "Hlavička" against a module held in RAM: what the page shows after a read,
// which bytes its buttons change, its files, sequences and prompt.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "fiscal/header_page.h"
#include "support/fake_page_host.h"
#include "support/scratch_files.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes Of(const std::string& s) { return Bytes(s.begin(), s.end()); }

// Cycles through a to z, so every address gets a known non-zero value.
Bytes Pattern(size_t n) {
  Bytes v(n);
  for (size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>('a' + i % 26);
  return v;
}

class HeaderPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureTestApp();
    // Fills 0x8000 bytes of E with the pattern, then overlays the records the page reads.
    host.module.fill('E', 0, Pattern(0x8000));
    // The supplemental header at 9731 holds CR LF-separated lines ending in ETX (0x03); the ESC
    // byte shows as ~27~.
    host.module.fill('E', 9731, Of("Obchod ABC\r\n\x1B" "E\x03"));
    // The underline record at 9712 holds the symbol byte, and the length 40 sits at 9715.
    host.module.fill('E', 9712, Bytes{'=', 0, 0, 40});
    // The logo record at 13315 holds a first byte of 1 (print logo checked), then a two-byte
    // length of 0.
    host.module.fill('E', 13315, Bytes{1, 0, 0});
    // The printer init at 31951 holds a two-byte big-endian length of 2, the bytes ESC @, then
    // ETX.
    host.module.fill('E', 31951, Bytes{0, 2, 0x1B, 0x40, 0x03});
    // P byte 512 is the fiscal header's slot marker; 0xAA shows as a used slot whose text starts
    // at 513.
    host.module.fill('P', 512, Bytes{0xAA});
    host.module.fill('P', 513, Of("FISKAL\r\n\x03"));
  }

  // Every byte of the module except those in [first, last) ranges is as before.
  void expectOnlyChanged(const Bytes& before, std::vector<std::pair<size_t, size_t>> ranges) {
    // Compares all of E against before, skipping any address inside one of the ranges.
    const Bytes after = host.module.memory('E');
    for (size_t i = 0; i < after.size(); ++i) {
      bool inside = false;
      for (auto [first, last] : ranges) inside = inside || (i >= first && i < last);
      if (!inside) {
        ASSERT_EQ(after[i], before[i]) << "address " << i;
      }
    }
  }

  bool saw(const std::string& text) { return host.statusShowed(text); }

  FakePageHost host;
  HeaderPage page{host};
};

TEST_F(HeaderPageTest, ShowsBothHeadersTheUnderlineAndThePrinterInit) {
  page.PageShown();
  // One used slot out of one.
  EXPECT_EQ(page.slotCounter()->text(), "1/1");
  EXPECT_EQ(page.slotCounter()->accessibleName(), "1/1");
  EXPECT_EQ(page.fiscalMemo()->toPlainText(), "FISKAL");
  // CR LF becomes a line break and ESC becomes ~27~; the ETX is not shown.
  EXPECT_EQ(page.supplementalMemo()->toPlainText(), "Obchod ABC\n~27~E");
  EXPECT_EQ(page.underlineSymbolEdit()->text(), "=");
  // The length is shown right-aligned in three characters.
  EXPECT_EQ(page.underlineLengthEdit()->text(), " 40");
  EXPECT_EQ(page.printerInitEdit()->text(), "~27~@");
  EXPECT_TRUE(page.printLogoCheck()->isChecked());
  EXPECT_FALSE(page.HeaderChanged());
  EXPECT_TRUE(page.supplementalSaveButton()->isEnabled());

  page.underlineLengthEdit()->setText("5");
  // Any edit after the read marks the page changed.
  EXPECT_TRUE(page.HeaderChanged());
}

TEST_F(HeaderPageTest, FreeSlotShowsEmptyAndAnUnusableSlotChangesNothing) {
  host.module.fill('P', 512, Bytes{0x00});
  page.BtnReload_p_headClick();
  // A 0x00 marker means a free slot, and the memo is emptied.
  EXPECT_EQ(page.slotCounter()->text(), "0/1");
  EXPECT_EQ(page.fiscalMemo()->toPlainText(), "");

  page.fiscalMemo()->setPlainText("typed");
  // 0x1A is neither free nor used, so the read leaves the typed text in place.
  host.module.fill('P', 512, Bytes{0x1A});
  page.BtnReload_p_headClick();
  EXPECT_EQ(page.slotCounter()->text(), "0/1");
  EXPECT_EQ(page.fiscalMemo()->toPlainText(), "typed");
}

TEST_F(HeaderPageTest, UneditedRecordsGoBackByteForByte) {
  // No final CR LF, a lone LF, a non-breaking space of code page 852, a byte
  // code page 1250 lacks, and a printer-init length that disagrees with its ETX.
  for (bool recode : {false, true}) {
    SCOPED_TRACE(recode);
    host.recode = recode;
    host.module.fill('E', 9731, Bytes{'A', 0xA0, 'b', 0x0A, 'c', 0x81, 0x7E, 0x03});
    host.module.fill('E', 31951, Bytes{0x00, 0x09, 0x1B, 0xA0, 0x03, 'x'});
    page.PageShown();
    EXPECT_EQ(page.printerInitEdit()->text(), "~27~\u00A0");  // 0xA0 as code page 1250 shows it
    const Bytes before = host.module.memory('E');
    page.underlineLengthEdit()->setText(" 41");
    page.Save();  // waits for its writes
    // In both recode modes only length byte 9715 may change, so the untouched records are written
    // back exactly as read.
    expectOnlyChanged(before, {{9715, 9716}});
    EXPECT_EQ(host.module.bytes('E', 9715, 1), Bytes{41});
  }
}

TEST_F(HeaderPageTest, PrinterInitIsShownWholeBeyondItsTypingLimit) {
  Bytes init{0x00, 40};
  // Each ESC shows as the four characters ~27~, so 40 of them make 160.
  init.insert(init.end(), 40, 0x1B);  // 160 characters as text
  init.push_back(0x03);
  host.module.fill('E', 31951, init);
  page.PageShown();
  EXPECT_EQ(page.printerInitEdit()->text().size(), 160);
  // Setting the same text marks the field edited, which forces it to be packed again.
  page.printerInitEdit()->setText(page.printerInitEdit()->text());  // edited, same text
  page.Save();
  // Packed again, the record matches byte for byte, including its length of 40.
  EXPECT_EQ(host.module.bytes('E', 31951, init.size()), init);
}

TEST_F(HeaderPageTest, EditedRecordsArePackedAndTheLengthCounted) {
  page.PageShown();
  const Bytes before = host.module.memory('E');
  page.supplementalMemo()->setPlainText("Nový\nriadok");
  page.underlineSymbolEdit()->setText("");
  page.printerInitEdit()->setText("~27~@~0~");
  page.Save();
  // ý is 0xFD in code page 1250; each line ends in CR LF and the record in ETX, giving 4+2+6+2+1 =
  // 15 bytes.
  EXPECT_EQ(host.module.bytes('E', 9731, 15), Of("Nov\xFD\r\nriadok\r\n\x03"));
  // An empty symbol is stored as 0.
  EXPECT_EQ(host.module.bytes('E', 9712, 1), Bytes{0});
  // ~0~ packs to a NUL byte, and the length counts all three bytes: ESC, @ and NUL.
  EXPECT_EQ(host.module.bytes('E', 31951, 6), (Bytes{0, 3, 0x1B, 0x40, 0x00, 0x03}));
  expectOnlyChanged(before, {{9712, 9713}, {9731, 9746}, {31951, 31957}});
  EXPECT_FALSE(page.HeaderChanged());  // the module holds what the page shows
}

TEST_F(HeaderPageTest, BadFieldsAreRefusedWithTheirTexts) {
  page.PageShown();
  const Bytes before = host.module.memory('E');

  // A blank length, 300 (too large for the single length byte) and the unknown code ~999~ are each
  // refused, with nothing written.
  page.underlineLengthEdit()->setText("   ");
  page.Save();
  page.underlineLengthEdit()->setText("300");
  page.Save();
  page.underlineLengthEdit()->setText("12");
  page.supplementalMemo()->setPlainText("~999~");
  page.Save();
  EXPECT_EQ(host.module.memory('E'), before);
  EXPECT_TRUE(saw("Nesprávny príkaz !"));

  // The header part is written before the printer init is packed.
  page.supplementalMemo()->setPlainText("OK");
  // ~27 lacks its closing ~.
  page.printerInitEdit()->setText("~27");
  page.Save();
  // The status text carries a suffix after the message shared with the header errors.
  EXPECT_TRUE(saw("Nesprávny príkaz !eprn"));
  // The header written before the failure stays in the module, and the init keeps its old bytes.
  EXPECT_EQ(host.module.bytes('E', 9731, 5), Of("OK\r\n\x03"));
  EXPECT_EQ(host.module.bytes('E', 31951, 5), (Bytes{0, 2, 0x1B, 0x40, 0x03}));
}

TEST_F(HeaderPageTest, NoSaveBeforeTheSupplementalHeaderWasRead) {
  host.module.failAt(9728);  // block 19 of the supplemental header
  page.PageShown();
  // The failed read disables both buttons that would write.
  EXPECT_FALSE(page.supplementalSaveButton()->isEnabled());
  EXPECT_FALSE(page.logoRemoveButton()->isEnabled());
  const Bytes before = host.module.memory('E');
  page.Save();
  page.BtnGrHeadOdstranitClick();
  // Neither Save nor the logo removal changed any byte.
  EXPECT_EQ(host.module.memory('E'), before);
}

TEST_F(HeaderPageTest, PridajAppendsTheChosenSequence) {
  host.sequenceNames = {"Dvojitá výška", "Rez"};
  host.sequenceTexts = {"~27~!~16~", "~29~V~1~"};
  HeaderPage withSequences(host);
  // With real sequences in the list, both add buttons are enabled.
  EXPECT_TRUE(withSequences.fiscalAddSequenceButton()->isEnabled());
  EXPECT_TRUE(withSequences.supplementalAddSequenceButton()->isEnabled());
  withSequences.fiscalMemo()->setPlainText("A\nB");
  withSequences.fiscalSequenceBox()->setCurrentIndex(1);
  withSequences.fiscalAddSequenceButton()->click();
  // The chosen sequence is appended at the end of the text, with no line break.
  EXPECT_EQ(withSequences.fiscalMemo()->toPlainText(), "A\nB~29~V~1~");
  withSequences.supplementalAddSequenceButton()->click();
  // The supplemental box is still at index 0, so the first sequence is added.
  EXPECT_EQ(withSequences.supplementalMemo()->toPlainText(), "~27~!~16~");

  host.sequenceNames = {""};  // the placeholder of an empty list
  host.sequenceTexts = {""};
  HeaderPage placeholder(host);
  // Nothing to add: "Pridaj" is not offered.
  EXPECT_FALSE(placeholder.fiscalAddSequenceButton()->isEnabled());
  EXPECT_FALSE(placeholder.supplementalAddSequenceButton()->isEnabled());
  // Clicking the disabled button leaves the memo empty.
  placeholder.supplementalAddSequenceButton()->click();
  EXPECT_EQ(placeholder.supplementalMemo()->toPlainText(), "");
}

TEST_F(HeaderPageTest, TextFilesLoadAndSaveTheMemo) {
  ScratchDir dir("kr-header-page");
  page.PageShown();
  page.supplementalMemo()->setPlainText("~27~E Žilina\n\nkoniec");
  host.dialogs.saveResult(dir.path("head.txt"));
  page.saveSupplementalHeaderFile();
  // Saving writes code page 1250 (Ž as 0x8E) with CR LF after every line, the last one included.
  EXPECT_EQ(ReadFileBytes(dir.path("head.txt")), Of("~27~E \x8Eilina\r\n\r\nkoniec\r\n"));

  host.dialogs.openResult(dir.path("head.txt"));
  page.loadFiscalHeaderFile();
  // Loading the same file into the fiscal memo gives the same text and marks the page changed.
  EXPECT_EQ(page.fiscalMemo()->toPlainText(), page.supplementalMemo()->toPlainText());
  EXPECT_TRUE(page.HeaderChanged());

  WriteFileBytes(dir.path("unix.txt"), Of("a\nb\n"));
  host.dialogs.openResult(dir.path("unix.txt"));
  page.loadSupplementalHeaderFile();
  // LF-only files load as well; the final line break is dropped.
  EXPECT_EQ(page.supplementalMemo()->toPlainText(), "a\nb");

  host.dialogs.openResult(dir.path("missing.txt"));
  page.loadSupplementalHeaderFile();
  host.dialogs.saveResult(dir.path("no/folder.txt"));
  page.saveFiscalHeaderFile();
  const auto asked = host.dialogs.asked();
  ASSERT_EQ(asked.size(), 2u);
  // The missing file and the bad folder each raise an error dialog with a single Abort button.
  EXPECT_EQ(asked[0].text, "! Nemôžem otvoriť daný soubor !");
  EXPECT_EQ(asked[1].text, "! Súbor neuložený !");
  for (const auto& a : asked) {
    EXPECT_EQ(a.icon, DialogIcon::Error);
    EXPECT_EQ(a.buttons, unsigned{kAbort});
  }
  // The failed load leaves the memo as it was.
  EXPECT_EQ(page.supplementalMemo()->toPlainText(), "a\nb");
}

// A header typed in a Linux editor (UTF-8) shows as typed and reaches the
// module and the next file in code page 1250, as every older file holds it.
TEST_F(HeaderPageTest, Utf8TextFileShowsAsTypedAndIsStoredInCodePage1250) {
  ScratchDir dir("kr-header-utf8");
  page.PageShown();
  // UTF-8 bytes for ň, Ž and ý.
  WriteFileBytes(dir.path("utf8.txt"), Of("Kaviare\xC5\x88 \xC5\xBDlt\xC3\xBD\n~27~E\n"));
  host.dialogs.openResult(dir.path("utf8.txt"));
  page.loadSupplementalHeaderFile();
  EXPECT_EQ(page.supplementalMemo()->toPlainText(), QStringLiteral("Kaviareň Žltý\n~27~E"));

  page.BtnHeadSaveClick();
  const Bytes stored = host.module.memory('E');
  // The header is stored in code page 1250 (ň 0xF2, Ž 0x8E, ý 0xFD) with ~27~ packed back to ESC:
  // 13 + 2 + 2 + 2 + 1 = 20 bytes through the ETX.
  EXPECT_EQ(Bytes(stored.begin() + 9731, stored.begin() + 9731 + 20),
            Of("Kaviare\xF2 \x8Elt\xFD\r\n\x1B" "E\r\n\x03"));

  host.dialogs.saveResult(dir.path("back.txt"));
  page.saveSupplementalHeaderFile();
  // The saved file keeps the ~27~ text form.
  EXPECT_EQ(ReadFileBytes(dir.path("back.txt")), Of("Kaviare\xF2 \x8Elt\xFD\r\n~27~E\r\n"));
}

TEST_F(HeaderPageTest, LeavingWithChangesOffersTheSupplementalSave) {
  page.PageShown();
  page.underlineSymbolEdit()->setText("*");
  // Answers Yes to the prompt shown on leaving.
  host.dialogs.answer(kYes);
  page.Leave();
  ASSERT_EQ(host.dialogs.asked().size(), 1u);
  EXPECT_EQ(host.dialogs.asked()[0].text, "Údaje boli zmenené. Uložit?\nUloží sa doplňujúca hlavička.");
  // Only the supplemental part was saved, carrying the new symbol.
  EXPECT_EQ(host.module.bytes('E', 9712, 1), Bytes{'*'});
}

TEST_F(HeaderPageTest, GraphicLogoWritesTheFileAndRemovesIt) {
  ScratchDir dir("kr-logo");
  page.PageShown();
  Bytes logo(1000);
  for (size_t i = 0; i < logo.size(); ++i) logo[i] = static_cast<uint8_t>(i ^ 0x5A);
  WriteFileBytes(dir.path("logo.bin"), logo);
  host.dialogs.openResult(dir.path("logo.bin"));
  page.logoLoadButton()->click();
  EXPECT_EQ(page.logoPathEdit()->text().toStdString(), dir.path("logo.bin"));
  // The file dialog asked for .bin files.
  EXPECT_EQ(host.dialogs.lastRequest().defaultExtension, "bin");

  const Bytes before = host.module.memory('E');
  page.printLogoCheck()->setChecked(false);
  host.module.clearLog();
  host.transfer.TransferDone.store(false);
  page.logoSaveButton()->click();  // returns at once; the write runs on
  // Waits until the background transfer reports it is done.
  ASSERT_TRUE(host.waitTransferIdle());
  // Two 512-byte blocks are written: 13312 is block 26 and 13824 is block 27, together covering
  // 13315 to 14318.
  EXPECT_EQ(host.module.writes(), (std::vector<uint32_t>{13312, 13824}));
  // A print flag of 0 for the unchecked box, then 1000 as the two big-endian bytes 0x03 0xE8.
  EXPECT_EQ(host.module.bytes('E', 13315, 3), (Bytes{0, 0x03, 0xE8}));
  EXPECT_EQ(host.module.bytes('E', 13318, 1000), logo);
  // The changed range is 3 record bytes plus 1000 logo bytes.
  expectOnlyChanged(before, {{13315, 14318}});

  host.transfer.TransferDone.store(false);
  page.logoRemoveButton()->click();
  ASSERT_TRUE(host.waitTransferIdle());
  // Removing zeroes only the flag and the length; the logo bytes stay.
  EXPECT_EQ(host.module.bytes('E', 13315, 4), (Bytes{0, 0, 0, logo[0]}));
}

TEST_F(HeaderPageTest, LogoFilesThatCannotBeStoredChangeNothing) {
  ScratchDir dir("kr-logo-bad");
  page.PageShown();
  // 18427 bytes, a file the page refuses to store.
  WriteFileBytes(dir.path("big.bin"), Bytes(18427, 0x11));
  const Bytes before = host.module.memory('E');
  host.module.clearLog();
  for (const std::string name : {"big.bin", "missing.bin"}) {
    page.logoPathEdit()->setText(QString::fromStdString(dir.path(name)));
    page.BtnGrHeadSaveClick();
  }
  // The oversized file and the missing one both end with no write and the module unchanged.
  EXPECT_TRUE(saw("! Chyba uloženia !"));
  EXPECT_TRUE(host.module.writes().empty());
  EXPECT_EQ(host.module.memory('E'), before);
}

}  // namespace
