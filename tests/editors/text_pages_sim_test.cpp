// The "Texty" sub-pages end to end: the real port, block protocol and
// workers against the module simulator on a pseudo-terminal.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <fstream>

#include "editors/text_doklad_page.h"
#include "editors/text_konfiguracia_page.h"
#include "editors/text_ostatne_page.h"
#include "editors/text_uzavierkove_page.h"
#include "support/fake_page_host.h"
#include "support/sim_session.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes bytesOf(const std::string& s) { return Bytes(s.begin(), s.end()); }

template <typename T>
T* child(QWidget& page, const char* name) {
  // Finds a widget by object name. A missing one fails the test but still returns null.
  T* w = page.findChild<T*>(QString::fromLatin1(name));
  EXPECT_NE(w, nullptr) << name;
  return w;
}

class TextPagesSimTest : public ::testing::Test {
 protected:
  TextPagesSimTest() {
    // Routes the host to the session's services, so the pages reach the simulator through the real
    // port and block protocol.
    host.useServices(&session.services());
    host.expertMode = true;
  }

  void load(uint32_t address, const Bytes& bytes) { session.sim().load('E', bytes, address); }
  Bytes module(uint32_t address, size_t n) {
    // Takes the whole EEPROM dump and returns n bytes starting at address.
    const Bytes all = session.sim().dump('E');
    return Bytes(all.begin() + address, all.begin() + address + n);
  }

  // Saves, waits for the background write, and checks that the module
  // changed nowhere outside the blocks of [first, last).
  void saveAndCheckBlocks(EditorPage& page, uint32_t first, uint32_t last) {
    const Bytes before = session.sim().dump('E');
    // Cleared first, so the wait below sees this save's completion rather than an earlier one.
    session.transfer.TransferDone.store(false);
    page.Save();
    ASSERT_TRUE(WaitUntil([&] { return session.transfer.TransferDone.load(); }));
    EXPECT_EQ(session.transfer.TransferOutcome.load(), TransferResult::Success);
    EXPECT_TRUE(session.link.ConnectionState.load());
    EXPECT_FALSE(page.changed());
    const Bytes after = session.sim().dump('E');
    ASSERT_EQ(after.size(), before.size());
    // Rounds the range out to 512-byte blocks, so [0x1820, 0x1CF0) becomes [0x1800, 0x1E00). Every
    // byte outside that must match the dump taken before the save.
    const uint32_t a = first & ~511u, e = (last + 511) & ~511u;
    for (size_t i = 0; i < after.size(); ++i) {
      if (i < a || i >= e) {
        ASSERT_EQ(after[i], before[i]) << "address " << i;
      }
    }
  }

  SimSession session;
  FakePageHost host;
};

TEST_F(TextPagesSimTest, Ostatne) {
  load(0x1820, bytesOf(std::string("DATUM:\0", 7)));
  load(0x1BF0, Bytes{0x1B, 'E', 'S', 0});
  TextOstatnePage page(host);
  page.Reload();
  EXPECT_EQ(child<QLineEdit>(page, "Edit_e_date")->text(), QStringLiteral("DATUM:"));
  // The stored escape byte 0x1B shows as ~27~, the page's form for a byte value.
  EXPECT_EQ(child<QLineEdit>(page, "Edit_e_sum")->text(), QStringLiteral("~27~ES"));

  child<QLineEdit>(page, "Edit_e_sum")->setText(QStringLiteral("~27~!~16~CELKOM"));
  child<QLineEdit>(page, "Edit_e_gt2")->setText(QStringLiteral("GT2"));
  saveAndCheckBlocks(page, 0x1820, 0x1CF0);
  // ~27~!~16~ turns back into bytes 0x1B, 0x21, 0x10, followed by the text and its terminator.
  EXPECT_EQ(module(0x1BF0, 10), (Bytes{0x1B, 0x21, 0x10, 'C', 'E', 'L', 'K', 'O', 'M', 0}));
  EXPECT_EQ(module(0x1C30, 4), bytesOf(std::string("GT2\0", 4)));
  EXPECT_EQ(module(0x1820, 7), bytesOf(std::string("DATUM:\0", 7)));
}

TEST_F(TextPagesSimTest, UzavierkoveWithRecoding) {
  session.autoRecode = true;
  // "Čistý" in code page 852 (Č 0xAC, ý 0xEC), then an escape.
  load(0x0E00, Bytes{0xAC, 'i', 's', 't', 0xEC, '\r', '\n', 0x1B, 'E', '\r', '\n', 0x03});
  TextUzavierkovePage page(host);
  page.Reload();
  // With recoding on, the code page 852 bytes show as Unicode, CR LF shows as a line break, and
  // 0x03 ends the memo.
  EXPECT_EQ(child<QPlainTextEdit>(page, "Edit_e_day_close")->toPlainText(),
            QStringLiteral("Čistý\n~27~E"));

  child<QPlainTextEdit>(page, "Edit_e_x_close")->setPlainText(QStringLiteral("A\nB"));
  child<QPlainTextEdit>(page, "Edit_e_kumul")->setPlainText(QStringLiteral("~27~Á"));
  saveAndCheckBlocks(page, 0x0C00, 0x1820);
  // The memo at 0x0C00 is written with CR LF line ends and a closing 0x03.
  EXPECT_EQ(module(0x0C00, 7), (Bytes{'A', 0x0D, 0x0A, 'B', 0x0D, 0x0A, 0x03}));
  // With recoding on, ~27~Á becomes 0x1B followed by Á's code page 852 byte.
  EXPECT_EQ(module(0x1000, 5), (Bytes{0x1B, 0xB5, 0x0D, 0x0A, 0x03}));
  // The unedited memo at 0x0E00 comes back byte for byte.
  EXPECT_EQ(module(0x0E00, 12),
            (Bytes{0xAC, 'i', 's', 't', 0xEC, '\r', '\n', 0x1B, 'E', '\r', '\n', 0x03}));
}

TEST_F(TextPagesSimTest, TextyVDokladeUnderline) {
  load(0x25F6, Bytes{'-', 0, 0, 5});
  TextDokladPage page(host);
  page.Reload();
  // The underline length byte 5 is displayed right-aligned in three places.
  EXPECT_EQ(child<QLineEdit>(page, "Edit_e_long_underline_peta")->displayText(), QStringLiteral("  5"));
  child<QLineEdit>(page, "Edit_e_symbol_peta")->setText(QStringLiteral("="));
  child<QLineEdit>(page, "Edit_e_long_underline_peta")->setText(QStringLiteral("40"));
  child<QPlainTextEdit>(page, "Edit_e_peta")->setPlainText(QStringLiteral("Ďakujeme"));
  saveAndCheckBlocks(page, 0x1CF0, 0x25F0);
  EXPECT_EQ(module(0x25F6, 1), Bytes{0x3D});
  // The symbol goes to 0x25F6 and the length goes to 0x25F9 as a binary byte.
  EXPECT_EQ(module(0x25F9, 1), Bytes{40});
  EXPECT_EQ(module(0x21F0, 11), (Bytes{0xCF, 'a', 'k', 'u', 'j', 'e', 'm', 'e', 0x0D, 0x0A, 0x03}));
}

TEST_F(TextPagesSimTest, KonfiguraciaAndDefaultsFromAnImageFile) {
  QTemporaryDir dir;
  const std::string path = dir.filePath(QStringLiteral("image.bin")).toStdString();
  {
    std::vector<char> file(kEepromImageSize, 'x');
    const std::string normal = "\x1B" "F";
    // The image file is all 'x' except ESC F and a terminator at 0x0380.
    std::copy(normal.begin(), normal.end(), file.begin() + 0x0380);
    file[0x0382] = 0;
    std::ofstream(path, std::ios::binary).write(file.data(), static_cast<std::streamsize>(file.size()));
  }
  TextKonfiguraciaPage page(host);
  page.Reload();
  session.eeprom[0x01FF] = 'k';  // outside the page's range
  session.eeprom[0x03A0] = 'k';
  session.dialogs.openResult(path);
  // LoadDefaults reads the chosen file but takes only this page's range, 0x0200 to 0x039F, into
  // the EEPROM copy. Bytes just outside it keep their 'k', and the file-read flag stays clear.
  page.LoadDefaults();
  EXPECT_EQ(child<QLineEdit>(page, "Edit_e_record_copy")->text(), QStringLiteral("~27~F"));
  // An unterminated run of 'x' shows as 31 characters.
  EXPECT_EQ(child<QLineEdit>(page, "Edit_e_error1")->text(), QString(31, QLatin1Char('x')));
  EXPECT_EQ(session.eeprom[0x01FF], 'k');
  EXPECT_EQ(session.eeprom[0x03A0], 'k');
  EXPECT_FALSE(session.transfer.ReadFromFile.load());

  child<QLineEdit>(page, "Edit_e_error2")->setText(QStringLiteral("Chyba tlaciarne"));
  saveAndCheckBlocks(page, 0x0200, 0x03A0);
  EXPECT_EQ(module(0x0380, 3), (Bytes{0x1B, 'F', 0}));
  EXPECT_EQ(module(0x0240, 16), bytesOf(std::string("Chyba tlaciarne\0", 16)));
}

TEST_F(TextPagesSimTest, NothingIsSentWhenAFieldIsBad) {
  TextKonfiguraciaPage page(host);
  page.Reload();
  session.sim().clearLogs();
  // An escape without its closing tilde makes the field bad.
  child<QLineEdit>(page, "Edit_e_test_mod")->setText(QStringLiteral("~27"));
  page.Save();
  EXPECT_TRUE(page.ConfChanged());
  EXPECT_TRUE(WaitUntil([&] { return session.label.saw("Nesprávny príkaz !"); }));
  // The page reports a bad command and stays changed, and no command reaches the simulator.
  EXPECT_FALSE(session.sim().waitForCommand("", std::chrono::milliseconds(200)));
}

// The two cases seen on a module whose texts are in code page 852 (recoding
// off): saving after an edit of one field leaves the others byte for byte.
TEST_F(TextPagesSimTest, UneditedFieldsComeBackByteForByte) {
  // Recoding is off, so 0xA0 stays a raw byte in the header and must survive a save of a different
  // field.
  const Bytes header = bytesOf("Sadzba DPH  Z\xA0klad  DPH\r\n\x1B" "E\r\n\x03");
  load(0x1CF0, header);
  load(0x21F0, bytesOf("DAKUJEME\r\n\x03"));
  TextDokladPage doklad(host);
  doklad.Reload();
  child<QPlainTextEdit>(doklad, "Edit_e_peta")->setPlainText(QStringLiteral("DAKUJEME ZA NAKUP"));
  saveAndCheckBlocks(doklad, 0x1CF0, 0x25F0);
  EXPECT_EQ(module(0x1CF0, header.size()), header);
  EXPECT_EQ(module(0x21F0, 20), bytesOf("DAKUJEME ZA NAKUP\r\n\x03"));

  // The escapes carry small byte values that the page shows in tilde form, and it must write back
  // the same 19 bytes.
  const Bytes total = bytesOf(std::string("\x1B!\x10\x1B" "E\x01\x1B-\x01SPOLU EUR\0", 19));
  load(0x1BF0, total);
  TextOstatnePage ostatne(host);
  ostatne.Reload();
  EXPECT_EQ(child<QLineEdit>(ostatne, "Edit_e_sum")->text(),
            QStringLiteral("~27~!~16~~27~E~1~~27~-~1~SPOLU EUR"));
  child<QLineEdit>(ostatne, "Edit_e_date")->setText(QStringLiteral("Datum:"));
  // Saving after editing only the date leaves the sum text unchanged, byte for byte.
  saveAndCheckBlocks(ostatne, 0x1820, 0x1CF0);
  EXPECT_EQ(module(0x1BF0, total.size()), total);
  EXPECT_EQ(module(0x1820, 7), bytesOf(std::string("Datum:\0", 7)));
}

}  // namespace
