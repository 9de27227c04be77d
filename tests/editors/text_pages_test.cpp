// The four "Texty" sub-pages against a module held in RAM: what they show
// after a read, and the bytes the module holds after "Zapíš do FM".
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <set>

#include "editors/page_tabs.h"
#include "editors/text_doklad_page.h"
#include "editors/text_konfiguracia_page.h"
#include "editors/text_ostatne_page.h"
#include "editors/text_uzavierkove_page.h"
#include "support/fake_page_host.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Each char becomes one byte unchanged, so literals such as "\xE1" land in memory as those exact
// byte values.
Bytes bytesOf(const std::string& s) { return Bytes(s.begin(), s.end()); }

// The module's memory before each test: a recognisable pattern, so that any stray write shows.
Bytes pattern(size_t address, size_t n) {
  // The value depends on the absolute address, so any region can be compared with pattern(address,
  // n) wherever it lies. For example, address 0x18B0 is 6320, 6320 % 26 is 2, so the byte there is
  // 'c'.
  Bytes v(n);
  for (size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>('a' + (address + i) % 26);
  return v;
}

template <typename T>
T* child(QWidget& page, const char* name) {
  // A non-fatal check, so a missing control fails the test under its own name while the caller
  // still gets the null back.
  T* w = page.findChild<T*>(QString::fromLatin1(name));
  EXPECT_NE(w, nullptr) << name;
  return w;
}

class TextPagesTest : public ::testing::Test {
 protected:
  // All 0x8000 bytes of memory 'E' start as the address pattern.
  void SetUp() override { host.module.fill('E', 0, pattern(0, 0x8000)); }

  // Saves through the page, waits for the background write, and checks that
  // exactly the given blocks were written and nothing else changed.
  void saveAndExpectBlocks(EditorPage& page, std::set<uint32_t> blocks) {
    const Bytes before = host.module.memory('E');
    host.module.clearLog();
    // Resetting the flag makes the wait below depend on this save's transfer, not on one finished
    // earlier.
    host.transfer.TransferDone.store(false);
    page.Save();
    ASSERT_TRUE(host.waitTransferIdle());
    const auto written = host.module.writes();
    // The set shows which blocks were written; the size check also catches one block written
    // twice.
    EXPECT_EQ(std::set<uint32_t>(written.begin(), written.end()), blocks);
    EXPECT_EQ(written.size(), blocks.size());
    const Bytes after = host.module.memory('E');
    for (size_t i = 0; i < after.size(); ++i) {
      // Clearing the low nine bits gives the start of the 512-byte block holding i. For example,
      // 0x1BF5 maps to 0x1A00, so bytes inside written blocks are skipped and every other byte
      // must be unchanged.
      if (blocks.count(static_cast<uint32_t>(i & ~size_t{511}))) continue;
      ASSERT_EQ(after[i], before[i]) << "address " << i;
    }
    EXPECT_FALSE(page.changed());
  }

  FakePageHost host;
};

TEST_F(TextPagesTest, OstatneShowsTheRecordsAndWritesThemBack) {
  host.expertMode = true;
  // With no zero byte, the field shows only the first 15 bytes, the record being 16 wide.
  host.module.fill('E', 0x1820, bytesOf("0123456789ABCDEF"));  // 16 bytes, no terminator
  // The escape byte 0x1B shows as "~27~" and the zero ends the record.
  host.module.fill('E', 0x1BF0, Bytes{0x1B, 'E', 'S', 'U', 'M', 0});
  // With recoding off, the bytes 0xE1 and 0xE9 are read as code page 1250 and show as "á" and "é".
  host.module.fill('E', 0x1930, bytesOf(std::string("Z\xE1porn\xE9", 7) + '\0'));
  TextOstatnePage page(host);
  page.Reload();

  EXPECT_EQ(child<QLineEdit>(page, "Edit_e_date")->text(), QStringLiteral("0123456789ABCDE"));
  EXPECT_EQ(child<QLineEdit>(page, "Edit_e_sum")->text(), QStringLiteral("~27~ESUM"));
  EXPECT_EQ(child<QLineEdit>(page, "Edit_e_sales8")->text(), QStringLiteral("Záporné"));
  EXPECT_EQ(child<QLineEdit>(page, "Edit_e_date")->maxLength(), 15);
  EXPECT_EQ(child<QLineEdit>(page, "Edit_e_gt1")->maxLength(), 31);
  EXPECT_FALSE(page.MessagesChanged());
  // The reload terminated the records in the image, the unshown one at 0x1BD0 too.
  for (size_t a : {0x182F, 0x18AF, 0x1BEF, 0x1CEF}) EXPECT_EQ(host.eeprom[a], 0) << a;
  EXPECT_EQ(host.eeprom[0x18CF], host.module.bytes('E', 0x18CF, 1)[0]);  // not a record end

  // Each "~n~" becomes the single byte n, so this text stores as 0x1B 0x21 0x10 followed by CELKOM
  // and a zero.
  child<QLineEdit>(page, "Edit_e_sum")->setText(QStringLiteral("~27~!~16~CELKOM"));
  child<QLineEdit>(page, "Edit_e_round_all")->setText(QStringLiteral("Zaokr."));
  EXPECT_TRUE(page.MessagesChanged());
  // The page writes its whole range of three blocks, even though only two fields changed.
  saveAndExpectBlocks(page, {0x1800, 0x1A00, 0x1C00});
  EXPECT_EQ(host.module.bytes('E', 0x1BF0, 10), (Bytes{0x1B, 0x21, 0x10, 'C', 'E', 'L', 'K', 'O', 'M', 0}));
  EXPECT_EQ(host.module.bytes('E', 0x1850, 7), bytesOf(std::string("Zaokr.\0", 7)));
  // The date record goes back with the terminator the reload put into the image, not with its
  // original sixteenth byte.
  EXPECT_EQ(host.module.bytes('E', 0x1820, 16), bytesOf(std::string("0123456789ABCDE\0", 16)));
  // The two hidden records travel back as the module holds them.
  EXPECT_EQ(host.module.bytes('E', 0x18B0, 64), pattern(0x18B0, 64));
}

TEST_F(TextPagesTest, BadFieldsSendNothingAndKeepTheFlag) {
  host.expertMode = true;
  TextOstatnePage page(host);
  page.Reload();
  const struct {
    const char* field;
    QString text;
  } cases[] = {
      {"Edit_e_sum", QStringLiteral("~7")},         // no closing tilde
      {"Edit_e_sum", QStringLiteral("~300~")},      // out of range
      {"Edit_e_sales6", QStringLiteral("Storno ☺")},  // no byte in code page 1250
  };
  for (const auto& c : cases) {
    // Reloading before each case resets the other fields, so only one bad field is in play at a
    // time.
    page.Reload();
    host.module.clearLog();
    child<QLineEdit>(page, c.field)->setText(c.text);
    page.Save();
    // A refused save keeps the change flag set, so the edit is not treated as saved.
    EXPECT_TRUE(page.MessagesChanged()) << c.field;
    EXPECT_TRUE(host.module.writes().empty()) << c.field;
    EXPECT_TRUE(host.statusShowed("Nesprávny príkaz !")) << c.field;
  }
}

TEST_F(TextPagesTest, RecodingStoresCodePage852AndShowsTheSameText) {
  host.expertMode = true;
  host.recode = true;
  TextOstatnePage page(host);
  page.Reload();
  // The string is typed into the control, so the stored bytes below come only from the 852 coding.
  child<QLineEdit>(page, "Edit_e_sales8")->setText(QStringLiteral("Záporné"));
  saveAndExpectBlocks(page, {0x1800, 0x1A00, 0x1C00});
  // The two accented letters are stored as 0xA0 and 0x82, the code page 852 bytes, instead of the
  // 1250 ones.
  EXPECT_EQ(host.module.bytes('E', 0x1930, 8), (Bytes{'Z', 0xA0, 'p', 'o', 'r', 'n', 0x82, 0}));

  child<QLineEdit>(page, "Edit_e_sales8")->clear();
  // Reloading after clearing proves that the text shown is decoded from the stored 852 bytes, not
  // left over in the control.
  page.Reload();
  EXPECT_EQ(child<QLineEdit>(page, "Edit_e_sales8")->text(), QStringLiteral("Záporné"));

  // A character code page 852 lacks is refused, not cut off with the rest of the text.
  host.module.clearLog();
  // Typographic quotes have no 852 byte, so the whole save is refused.
  child<QLineEdit>(page, "Edit_e_sales8")->setText(QStringLiteral("„Záporné“"));
  page.Save();
  EXPECT_TRUE(host.statusShowed("Nesprávny príkaz !"));
  EXPECT_TRUE(host.module.writes().empty());
}

TEST_F(TextPagesTest, UzavierkoveMemosAreEtxRecordsOfCrLfLines) {
  host.expertMode = true;
  // The record is two CR LF lines ended by 0x03; the second line starts with a stored "~" and an
  // escape byte.
  host.module.fill('E', 0x0E00, bytesOf("DENNA\r\n~\x1B" "X\r\n\x03"));
  TextUzavierkovePage page(host);
  page.Reload();
  auto* day = child<QPlainTextEdit>(page, "Edit_e_day_close");
  // CR LF shows as a newline and the last line end is dropped. The stored "~" shows as "~126~" so
  // it is not taken for the start of an escape.
  EXPECT_EQ(day->toPlainText(), QStringLiteral("DENNA\n~126~~27~X"));  // a stored "~" too
  EXPECT_EQ(day->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  EXPECT_EQ(day->lineWrapMode(), QPlainTextEdit::NoWrap);

  child<QPlainTextEdit>(page, "Edit_e_x_close")->setPlainText(QStringLiteral("A\nB"));
  day->setPlainText(QStringLiteral("~27~E"));
  child<QPlainTextEdit>(page, "Edit_e_kumul")->clear();
  // The memos span seven consecutive blocks, from 0x0C00 through 0x1800, and all are written.
  saveAndExpectBlocks(page, {0x0C00, 0x0E00, 0x1000, 0x1200, 0x1400, 0x1600, 0x1800});
  // Every line, the last one included, is stored with CR LF, and the record ends with 0x03.
  EXPECT_EQ(host.module.bytes('E', 0x0C00, 7), (Bytes{'A', 0x0D, 0x0A, 'B', 0x0D, 0x0A, 0x03}));
  EXPECT_EQ(host.module.bytes('E', 0x0E00, 4), (Bytes{0x1B, 'E', 0x0D, 0x0A}));
  // A cleared memo stores only its 0x03 terminator.
  EXPECT_EQ(host.module.bytes('E', 0x1000, 1), (Bytes{0x03}));

  // A malformed escape in the last memo stops the whole write.
  host.module.clearLog();
  // 1234 does not fit in a byte, so the escape is malformed.
  child<QPlainTextEdit>(page, "Edit_e_kumul")->setPlainText(QStringLiteral("~1234~"));
  page.Save();
  EXPECT_TRUE(host.module.writes().empty());
  // The refused save leaves the page's flag set.
  EXPECT_TRUE(page.BalanceChanged());
}

TEST_F(TextPagesTest, DokladUnderlineAndFooter) {
  // The symbol byte is at 0x25F6 and the underline length at 0x25F9, three bytes further on.
  host.module.fill('E', 0x25F6, Bytes{'*', 0, 0, 5});
  host.module.fill('E', 0x21F0, bytesOf("DAKUJEME\r\n\x03"));
  // Names and texts pair by index, so entry 1, "Normál", inserts "~27~F".
  host.sequenceNames = {QStringLiteral("Tučné"), QStringLiteral("Normál")};
  host.sequenceTexts = {QStringLiteral("~27~E"), QStringLiteral("~27~F")};
  TextDokladPage page(host);
  auto* symbol = child<QLineEdit>(page, "Edit_e_symbol_peta");
  auto* length = child<QLineEdit>(page, "Edit_e_long_underline_peta");
  auto* footer = child<QPlainTextEdit>(page, "Edit_e_peta");
  // Before any read, the symbol control shows its default "-".
  EXPECT_EQ(symbol->text(), QStringLiteral("-"));
  page.Reload();
  EXPECT_EQ(symbol->text(), QStringLiteral("*"));
  // The length shows right-aligned in three characters, as FormatUnderlineLength formats it.
  EXPECT_EQ(length->displayText(), QStringLiteral("  5"));
  EXPECT_EQ(footer->toPlainText(), QStringLiteral("DAKUJEME"));

  // "Pridaj" appends the selected sequence directly after the last character.
  EXPECT_TRUE(child<QPushButton>(page, "BtnAddSequence")->isEnabled());
  child<QComboBox>(page, "zComboBox")->setCurrentIndex(1);
  child<QPushButton>(page, "BtnAddSequence")->click();
  EXPECT_EQ(footer->toPlainText(), QStringLiteral("DAKUJEME~27~F"));
  EXPECT_TRUE(page.StringChanged());

  symbol->setText(QStringLiteral("="));
  length->setText(QStringLiteral("40"));
  saveAndExpectBlocks(page, {0x1C00, 0x1E00, 0x2000, 0x2200, 0x2400});
  // 0x3D is "=", and the two bytes between the symbol and the length stay as filled.
  EXPECT_EQ(host.module.bytes('E', 0x25F6, 4), (Bytes{0x3D, 0, 0, 40}));
  // The appended escape is stored before the line end that the memo adds after the last line.
  EXPECT_EQ(host.module.bytes('E', 0x21F0, 11), (Bytes{'D', 'A', 'K', 'U', 'J', 'E', 'M', 'E', 0x1B, 'F', 0x0D}));

  symbol->clear();
  saveAndExpectBlocks(page, {0x1C00, 0x1E00, 0x2000, 0x2200, 0x2400});
  // An empty symbol is stored as a zero byte.
  EXPECT_EQ(host.module.bytes('E', 0x25F6, 1), Bytes{0});

  // 256 and 999 exceed a byte and an empty text has no value, so each one is refused without a
  // write.
  for (const QString& bad : {QStringLiteral("256"), QStringLiteral("999"), QString()}) {
    host.module.clearLog();
    length->setText(bad);
    page.Save();
    EXPECT_TRUE(host.module.writes().empty()) << bad.toStdString();
    EXPECT_TRUE(page.StringChanged());
  }
  EXPECT_TRUE(host.statusShowed("Nesprávny príkaz !"));
}

TEST_F(TextPagesTest, PridajWithoutSelectionDoesNothing) {
  // With no sequences, the combo box is empty.
  TextDokladPage page(host);  // no sequences at all
  auto* footer = child<QPlainTextEdit>(page, "Edit_e_peta");
  footer->setPlainText(QStringLiteral("X"));
  // Clearing the flag here makes the check below see only changes caused by the button.
  page.clearChanged();
  EXPECT_FALSE(child<QPushButton>(page, "BtnAddSequence")->isEnabled()) << "nothing to add";
  // Index -1 leaves nothing selected, so the button stays disabled.
  child<QComboBox>(page, "zComboBox")->setCurrentIndex(-1);
  EXPECT_FALSE(child<QPushButton>(page, "BtnAddSequence")->isEnabled());
  // Clicking a disabled button has no effect, so the footer and the flag stay as they were.
  child<QPushButton>(page, "BtnAddSequence")->click();
  EXPECT_EQ(footer->toPlainText(), QStringLiteral("X"));
  EXPECT_FALSE(page.StringChanged());
}

TEST_F(TextPagesTest, KonfiguraciaFontsAndErrors) {
  host.expertMode = true;
  // The 0x0380 record holds ESC "!" and its terminator.
  host.module.fill('E', 0x0380, Bytes{0x1B, '!', 0x00});
  // 32 non-zero bytes with no terminator show as 31, and the reload then zeroes 0x035F.
  host.module.fill('E', 0x0340, bytesOf(std::string(32, 'E')));  // "Chyba 10" filled to the brim
  TextKonfiguraciaPage page(host);
  page.Reload();
  EXPECT_EQ(child<QLineEdit>(page, "Edit_e_record_copy")->text(), QStringLiteral("~27~!"));
  EXPECT_EQ(child<QLineEdit>(page, "Edit_e_error10")->text(), QString(31, QLatin1Char('E')));

  child<QLineEdit>(page, "Edit_e_vas_ucet")->setText(QStringLiteral("~27~E"));
  child<QLineEdit>(page, "Edit_e_error1")->setText(QStringLiteral("Papier"));
  // The whole configuration range lies in the single block from 0x0200 to 0x03FF.
  saveAndExpectBlocks(page, {0x0200});
  EXPECT_EQ(host.module.bytes('E', 0x0200, 3), (Bytes{0x1B, 'E', 0}));
  EXPECT_EQ(host.module.bytes('E', 0x0220, 7), bytesOf(std::string("Papier\0", 7)));
  EXPECT_EQ(host.module.bytes('E', 0x035F, 1), Bytes{0});  // terminated by the reload
}

TEST_F(TextPagesTest, ModesDecideWhatIsEditableAndWhichSaveIsOffered) {
  for (bool expert : {false, true}) {
    FakePageHost h;
    h.expertMode = expert;
    h.sequenceNames = {QStringLiteral("Tučné")};
    h.sequenceTexts = {QStringLiteral("~27~E")};
    TextOstatnePage ostatne(h);
    TextUzavierkovePage uzavierkove(h);
    TextDokladPage doklad(h);
    TextKonfiguraciaPage konf(h);
    // The link controls are enabled only after the pages exist, the same order as when a
    // connection is made.
    h.EnableLinkControls();  // as on a connection
    for (EditorPage* p : std::initializer_list<EditorPage*>{&ostatne, &uzavierkove, &doklad, &konf}) {
      // Before any read, no page offers a save.
      EXPECT_FALSE(p->saveButton()->isEnabled()) << "nothing read yet";
      p->Reload();
    }

    EXPECT_EQ(child<QLineEdit>(ostatne, "Edit_e_date")->isEnabled(), expert);
    EXPECT_EQ(child<QLineEdit>(ostatne, "Edit_e_gt3")->isEnabled(), expert);
    EXPECT_EQ(child<QPlainTextEdit>(uzavierkove, "Edit_e_kumul")->isEnabled(), expert);
    EXPECT_EQ(child<QPlainTextEdit>(doklad, "Edit_e_hlav_dph")->isEnabled(), expert);
    EXPECT_EQ(child<QPlainTextEdit>(doklad, "Edit_e_peta_sum_dph")->isEnabled(), expert);
    // The footer, the underline length and the "Pridaj" button stay editable in both modes.
    EXPECT_TRUE(child<QPlainTextEdit>(doklad, "Edit_e_peta")->isEnabled());
    EXPECT_TRUE(child<QLineEdit>(doklad, "Edit_e_long_underline_peta")->isEnabled());
    EXPECT_TRUE(child<QPushButton>(doklad, "BtnAddSequence")->isEnabled());
    EXPECT_EQ(child<QLineEdit>(konf, "Edit_e_error5")->isEnabled(), expert);

    EXPECT_EQ(child<QPushButton>(ostatne, "BtnMesSave")->isEnabled(), expert);
    EXPECT_EQ(child<QPushButton>(uzavierkove, "BtnBalSave")->isEnabled(), expert);
    EXPECT_EQ(child<QPushButton>(konf, "BtnConfSave")->isEnabled(), expert);
    EXPECT_TRUE(child<QPushButton>(doklad, "BtnStrSave")->isEnabled());
    EXPECT_TRUE(child<QPushButton>(ostatne, "BtnMesReload")->isEnabled());
    EXPECT_TRUE(child<QPushButton>(konf, "BtnConfDefault")->isEnabled());
    // isVisible needs the page shown, while isEnabled does not.
    konf.show();
    EXPECT_EQ(child<QPushButton>(konf, "BtnConfSave")->isVisible(), expert);
    // Dropping the link disables the always-available buttons of the "Texty v doklade" page too.
    h.DisableLinkControls();
    EXPECT_FALSE(child<QPushButton>(doklad, "BtnStrSave")->isEnabled());
    EXPECT_FALSE(child<QPushButton>(doklad, "BtnStrDefault")->isEnabled());
  }
}

TEST_F(TextPagesTest, EachSubPageHasItsOwnFlagAndShortcutsGoToTheSelectedOne) {
  host.expertMode = true;
  QWidget window;
  host.window = &window;
  QTabWidget outer(&window);
  auto* texty = new QTabWidget;
  auto* ostatne = new TextOstatnePage(host);
  auto* konf = new TextKonfiguraciaPage(host);
  texty->addTab(ostatne, QStringLiteral("Ostatné"));
  texty->addTab(konf, QStringLiteral("Konfigurácia"));
  // The outer tabs mirror the application: a "Konfigurácia" page comes first, and the "Texty" tab
  // is index 1.
  outer.addTab(new QWidget, QStringLiteral("Konfigurácia"));
  outer.addTab(texty, QStringLiteral("Texty"));
  auto* top = new PageTabs(&outer);
  new PageTabs(texty);
  // Shortcuts are installed on the window and routed through the top PageTabs down to the selected
  // inner page.
  InstallPageShortcuts(&window, top);
  outer.resize(1000, 700);
  window.resize(1000, 700);
  window.show();
  // The key clicks below only reach the window once it is active.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  outer.setCurrentIndex(1);

  child<QLineEdit>(*ostatne, "Edit_e_round_all")->setText(QStringLiteral("R"));
  EXPECT_TRUE(ostatne->MessagesChanged());
  EXPECT_FALSE(konf->ConfChanged());

  // Ctrl+N on "Ostatné" writes "Ostatné" only.
  host.module.clearLog();
  host.transfer.TransferDone.store(false);
  QTest::keyClick(&window, Qt::Key_N, Qt::ControlModifier);
  ASSERT_TRUE(host.waitTransferIdle());
  auto written = host.module.writes();
  // The exact list also checks the order of the writes and that none was repeated.
  EXPECT_EQ(written, (std::vector<uint32_t>{0x1800, 0x1A00, 0x1C00}));
  EXPECT_FALSE(ostatne->MessagesChanged());

  // Selecting "Konfigurácia" reads its range; Ctrl+R reloads it again.
  host.module.clearLog();
  texty->setCurrentIndex(1);
  // Selecting the tab reads that page's block, 0x0200, once.
  EXPECT_EQ(host.module.reads(), (std::vector<uint32_t>{0x0200}));
  QTest::keyClick(&window, Qt::Key_R, Qt::ControlModifier);
  EXPECT_EQ(host.module.reads(), (std::vector<uint32_t>{0x0200, 0x0200}));
  child<QLineEdit>(*konf, "Edit_e_record_copy")->setText(QStringLiteral("N"));
  EXPECT_TRUE(konf->ConfChanged());
  EXPECT_FALSE(ostatne->MessagesChanged());
}

}  // namespace
