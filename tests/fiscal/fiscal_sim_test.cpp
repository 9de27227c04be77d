// The setup, Eeprom and change-log pages against the module simulator over a
// pseudo-terminal: real port, real workers, the module's own replies.
#include <QComboBox>
#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTimeEdit>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "fiscal/change_log_page.h"
#include "fiscal/eeprom_page.h"
#include "transfer/setup_commands.h"
#include "transfer/setup_decode.h"
#include "support/fixed_clock.h"
#include "transfer/command_exchange.h"
#include "fiscal/setup_page.h"
#include "support/fake_page_host.h"
#include "support/scratch_files.h"
#include "module_core.h"
#include "support/sim_page_host.h"

namespace fs = std::filesystem;

namespace {


// True if any logged command starts with prefix; rfind(prefix, 0) can only match at position 0.
bool Sent(const ModuleSimulator& sim, const std::string& prefix) {
  for (const std::string& line : sim.commandLog())
    if (line.rfind(prefix, 0) == 0) return true;
  return false;
}

TEST(SetupPageOnSimulator, ShowsIdentitySerialsVersionAndActivation) {
  SimPageHost host;
  SetupPage setup(host, &host.window);
  EepromPage eeprom(host, &host.window);
  // The serials are set in the simulator core before the page reads them.
  host.session.sim().withCore([](ModuleCore& core) {
    core.promSerial = 123;
    core.cardSerial = 4000000001u;
  });
  // Showing the page triggers the module reads whose results the labels below hold.
  setup.PageShown();

  // promSerial 123 is shown zero-padded to five digits after KR.
  EXPECT_EQ(setup.fiscalMemorySerialLabel()->text(), "KR00123");
  EXPECT_EQ(setup.cardSerialLabel()->text(), "SN:4000000001");
  // The card serial also lands in the shared link state, not just in the label.
  EXPECT_EQ(host.session.link.CardSerial.load(), 4000000001u);
  EXPECT_EQ(setup.flashVersionLabel()->text(), "1.2.0.3");
  EXPECT_EQ(setup.activationStateLabel()->text(), "Pamäť je aktivovaná !");
  // No transfer is left pending once the page has been shown.
  EXPECT_FALSE(host.pending);

  // Whatever the module holds, the page shows it.
  const std::vector<uint8_t> e = host.session.sim().dump('E');
  const std::vector<uint8_t> p = host.session.sim().dump('P');
  // Collects up to width - 1 bytes starting at at, stopping at the first NUL, and returns them as
  // Latin-1; width 32 gives at most 31 characters.
  auto zeroText = [](const std::vector<uint8_t>& m, size_t at, size_t width) {
    std::string s;
    for (size_t i = at; i < at + width - 1 && m[i] != 0; ++i) s += static_cast<char>(m[i]);
    return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size()));
  };
  EXPECT_FALSE(setup.serialNumberEdit()->text().isEmpty());
  EXPECT_EQ(setup.serialNumberEdit()->text(), zeroText(e, 416, 32));
  EXPECT_EQ(setup.registerTaxCodeEdit()->text(), zeroText(p, 53, 31));
  EXPECT_EQ(setup.taxIdLabel()->text(), zeroText(p, 5, 15));
  EXPECT_EQ(setup.companyIdLabel()->text(), zeroText(p, 21, 15));
  EXPECT_EQ(setup.vatIdLabel()->text(), zeroText(p, 37, 15));
  // Decodes one packed-BCD byte: 0x24 gives 2*10 + 4 = 24.
  auto bcd = [&](size_t i) { return (p[i] >> 4) * 10 + (p[i] & 15); };
  // Two BCD bytes form the year: 0x20 and 0x31 give 100*20 + 31 = 2031.
  EXPECT_EQ(setup.activationDateEdit()->date(), QDate(100 * bcd(85) + bcd(86), bcd(87), bcd(88)));
  EXPECT_EQ(setup.activationTimeEdit()->time(), QTime(bcd(89), bcd(90)));
  // The reset counter is E byte 0.
  EXPECT_EQ(eeprom.resetCountLabel()->text(), QString::number(e[0]));
}

TEST(SetupPageOnSimulator, ShortRepliesShowWhatArrivedOrTheFallbackSerial) {
  SimPageHost host;
  SetupPage setup(host, &host.window);
  host.session.sim().faults().cutReplies(4, 1);  // the ESC ! v reply only
  setup.BtnISetupReloadClick();
  // The cut reply is shown as far as it arrived.
  EXPECT_EQ(setup.flashVersionLabel()->text(), "1.2..");
  // The fiscal memory serial still comes through in full, because only one reply was cut.
  EXPECT_EQ(setup.fiscalMemorySerialLabel()->text(), "KR00123");

  TRFPort& port = host.session.port();
  // Runs the card-serial exchange directly on the port and decodes it only if the reply is
  // complete.
  const auto cardSerial = [&port]() {
    const std::string reply = RunExchange(port, CardSerialExchange()).reply;
    return CardSerialIfComplete(reinterpret_cast<const uint8_t*>(reply.data()), reply.size());
  };
  host.session.sim().faults().cutReplies(3, 1);
  // A cut fiscal-serial reply falls back to KR00000.
  EXPECT_EQ(FiscalSerialReplyText(RunExchange(port, FiscalSerialExchange()).reply), "KR00000");
  host.session.sim().faults().cutReplies(15, 1);
  EXPECT_FALSE(cardSerial());  // CID then stays as it was
  // The next exchange is not cut, so the serial decodes.
  EXPECT_EQ(cardSerial(), 123456u);
}

TEST(SetupPageOnSimulator, ClockCommandCarriesThePcMinute) {
  SimPageHost host;
  // A fixed clock at 06:09:58 lets the test check the date and minute that the command carries;
  // the seconds are never compared.
  FixedClock clock(QDateTime(QDate(2031, 7, 4), QTime(6, 9, 58)));
  host.session.services().clock = &clock;
  SetupPage setup(host, &host.window);
  setup.BtnSetDateClick();
  // The command is sent in the background, so the test waits up to five seconds for it.
  ASSERT_TRUE(host.session.sim().waitForCommand("ESC t", std::chrono::seconds(5)));
  const CivilTime t = host.session.sim().clock();
  EXPECT_EQ(t.year, 2031);
  EXPECT_EQ(t.month, 7);
  EXPECT_EQ(t.day, 4);
  EXPECT_EQ(t.hour, 6);
  EXPECT_EQ(t.minute, 9);
  EXPECT_TRUE(WaitUntil([&] { return host.session.label.saw("Zmena casu OK."); }));
}

TEST(SetupPageOnSimulator, ModuleSetupWriteChangesOnlyTheChosenBytes) {
  SimPageHost host;
  SetupPage setup(host, &host.window);
  setup.BtnISetupReloadClick();
  const std::vector<uint8_t> before = host.session.sim().dump('E');

  // Toggling from whatever the module held guarantees a change in either direction.
  setup.testModeCheck()->setChecked(!setup.testModeCheck()->isChecked());
  setup.extendedClosingsCheck()->setChecked(!setup.extendedClosingsCheck()->isChecked());
  setup.baudBox()->setCurrentText("115 200");
  setup.moduleIdBox()->setValue(77);
  setup.BtnISetupSaveClick();

  const std::vector<uint8_t> after = host.session.sim().dump('E');
  ASSERT_EQ(after.size(), before.size());
  // Bytes 928 to 936 are the only ones allowed to differ anywhere in E.
  for (size_t i = 0; i < after.size(); ++i) {
    if (i >= 928 && i <= 936) continue;
    ASSERT_EQ(after[i], before[i]) << "byte " << i;
  }
  EXPECT_EQ(after[928], setup.testModeCheck()->isChecked() ? 1 : 0);
  EXPECT_EQ(after[930], before[930]);
  // The baud choice of 115 200 is stored as 2.
  EXPECT_EQ(after[931], 2);
  EXPECT_EQ(after[933], setup.extendedClosingsCheck()->isChecked() ? 1 : 0);
  EXPECT_EQ(after[935], 77);
  // Bytes inside the range that no changed control maps to keep their values, so the write is
  // selective byte by byte.
  EXPECT_EQ(after[929], before[929]);
  EXPECT_EQ(after[932], before[932]);
  EXPECT_EQ(after[934], before[934]);
  EXPECT_EQ(after[936], before[936]);
}

class EepromOnSimulator : public ::testing::Test {
 protected:
  ScratchDir dir_{"kr-eeprom-sim"};
  SimPageHost host;
  EepromPage page{host, &host.window};
};

TEST_F(EepromOnSimulator, BackupIsTheModulesImageAndLeavesThePagesImage) {
  MemoryImage& image = host.session.eeprom;
  // Marks two bytes so that the pages' image differs from the module.
  image[100] = 0xEE, image[32000] = 0xEE;  // what the pages hold
  const std::vector<uint8_t> pagesImage = image.bytes();
  host.session.dialogs.saveResult(dir_.path("backup.bin"));
  page.BtnEepromLoadClick();

  const std::vector<uint8_t> file = ReadFileBytes(dir_.path("backup.bin"));
  const std::vector<uint8_t> module = host.session.sim().dump('E');
  ASSERT_EQ(file.size(), kEepromImageSize);
  ASSERT_GE(module.size(), 32256u);
  // The first 32256 bytes, blocks 0 to 62, equal the module, and the 337 bytes past them are all
  // zero.
  EXPECT_TRUE(std::equal(file.begin(), file.begin() + 32256, module.begin()));
  EXPECT_EQ(std::count(file.begin() + 32256, file.end(), 0), 337);
  // The backup leaves the pages' image, including the two marked bytes, as it was.
  EXPECT_EQ(image.bytes(), pagesImage);
}

TEST_F(EepromOnSimulator, RestoreWithThePasswordWritesTheFileIntoTheModule) {
  std::vector<uint8_t> file(kEepromImageSize);
  // A pattern with few repeats, so a block landing at the wrong address would show up.
  for (size_t i = 0; i < file.size(); ++i) file[i] = static_cast<uint8_t>((i * 31) ^ (i >> 9));
  WriteFileBytes(dir_.path("image.bin"), file);
  host.session.dialogs.openResult(dir_.path("image.bin"));
  host.session.dialogs.passwordResult("JN8264XD");
  page.BtnEepromSaveClick();

  // The write runs in the background; the status bar tells its end.
  ASSERT_TRUE(WaitUntil([&] { return host.session.label.saw("Zápis v poriadku"); },
                        std::chrono::seconds(60)));
  // The service-password command was sent.
  EXPECT_TRUE(Sent(host.session.sim(), "ESC #"));
  const std::vector<uint8_t> module = host.session.sim().dump('E');
  // Only the 32256 transferred bytes are compared.
  EXPECT_TRUE(std::equal(file.begin(), file.begin() + 32256, module.begin()));
}

TEST_F(EepromOnSimulator, WrongPasswordAndAFileOfAnotherSizeSendNothing) {
  const std::vector<uint8_t> module = host.session.sim().dump('E');
  WriteFileBytes(dir_.path("image.bin"), std::vector<uint8_t>(kEepromImageSize, 0x42));
  WriteFileBytes(dir_.path("short.bin"), std::vector<uint8_t>(100, 0x42));
  std::vector<uint8_t> noise(100000);
  // 100000 bytes, far more than the 32593 an image holds.
  for (size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<uint8_t>((i * 2654435761u) >> 13);
  WriteFileBytes(dir_.path("noise.bin"), noise);
  host.session.sim().clearLogs();

  host.session.dialogs.openResult(dir_.path("image.bin"));
  host.session.dialogs.passwordResult("jn8264xd");
  page.BtnEepromSaveClick();
  host.session.dialogs.openResult(dir_.path("short.bin"));
  page.BtnEepromSaveClick();
  host.session.dialogs.openResult(dir_.path("noise.bin"));
  host.session.dialogs.passwordResult("JN8264XD");  // never asked for
  page.BtnEepromSaveClick();

  // Nothing reached the module for any of the three attempts.
  EXPECT_TRUE(host.session.sim().commandLog().empty());
  EXPECT_EQ(host.session.sim().dump('E'), module);
  // Only the right-sized file got as far as the password prompt.
  EXPECT_EQ(host.session.dialogs.passwordAsked(), 1);
  const auto asked = host.session.dialogs.asked();
  ASSERT_EQ(asked.size(), 3u);
  EXPECT_EQ(asked[2].icon, DialogIcon::Error);
  // The size error names the file's actual byte count.
  EXPECT_NE(asked[2].text.find("100000 bajtov"), std::string::npos) << asked[2].text;
}

// Each run on a fresh simulator: the question, the password, and what the
// counter says afterwards.
TEST(MasterResetOnSimulator, AsksFirstAndReportsFromTheCounter) {
  // Each case scripts the answer and the password, then states whether ESC ~ is sent and by how
  // much E byte 0 changes.
  struct Case {
    const char* name;
    DialogButton answer;
    std::optional<std::string> password;
    bool sent;
    int counted;             // the counter's change
    const char* statusText;  // what the status bar says; null: nothing
  } cases[] = {
      {"No", kNo, "MR5100KB", false, 0, nullptr},
      {"password cancelled", kYes, std::nullopt, false, 0, nullptr},
      {"right password", kYes, "MR5100KB", true, 1, "Zápis v poriadku"},
      {"refused by the module", kYes, "mr5100kb", true, 0, "MASTER reset nebol vykonaný"},
  };
  for (const Case& c : cases) {
    // A fresh host per case, so no counter or log carries over between cases.
    SimPageHost host;
    EepromPage page(host, &host.window);
    const int before = host.session.sim().dump('E')[0];
    host.session.sim().clearLogs();
    host.session.dialogs.answer(c.answer);
    host.session.dialogs.passwordResult(c.password);
    page.BtnMakeResetClick();

    const auto asked = host.session.dialogs.asked();
    ASSERT_EQ(asked.size(), 1u) << c.name;
    EXPECT_EQ(asked[0].text, "Vykonať MASTER reset?\nNastavenie modulu sa vymaže.");
    EXPECT_EQ(asked[0].buttons, unsigned{kYes | kNo});
    // The password is asked only after a Yes.
    EXPECT_EQ(host.session.dialogs.passwordAsked(), c.answer == kYes ? 1 : 0) << c.name;
    EXPECT_EQ(Sent(host.session.sim(), "ESC ~"), c.sent) << c.name;
    EXPECT_EQ(host.session.sim().dump('E')[0], before + c.counted) << c.name;
    // The status text and the label are checked only where the case expects a status; the label
    // must then agree with the counter.
    if (c.statusText) {
      EXPECT_TRUE(WaitUntil([&] { return host.session.label.saw(c.statusText); })) << c.name;
      EXPECT_EQ(page.resetCountLabel()->text().toInt(), before + c.counted) << c.name;
    }
    // No success message may appear when the counter did not move.
    EXPECT_FALSE(c.counted == 0 && host.session.label.saw("Zápis v poriadku")) << c.name;
  }
}

// A read time-out far longer than the gap between bytes, so that the two
// ways a change log can end are told apart by the time they take.
void LongTotalTimeout(TRFPort& port) {
  PortTimeouts t = port.Timeouts();
  // A ReadTotalMultiplier of 0 makes the total limit a flat 1500 ms, however many bytes are asked
  // for, while the gap between bytes is held to 50 ms.
  t.ReadInterval = 50;
  t.ReadTotalConstant = 1500;
  t.ReadTotalMultiplier = 0;
  port.SetTimeouts(t);
}

TEST(ChangeLogOnSimulator, AShortLastPieceEndsAtOnceAFullOneAfterTheTimeOut) {
  struct Case {
    size_t length;
    bool waitsForTimeOut;
  } cases[] = {{25, false}, {20, true}};
  for (const auto& c : cases) {
    SimPageHost host;
    LongTotalTimeout(host.session.port());
    std::string log;
    // The letters A to Z, repeating.
    for (size_t i = 0; i < c.length; ++i) log += static_cast<char>('A' + i % 26);
    host.session.sim().setChangeLog(log);
    ChangeLogPage page(host);

    const auto start = std::chrono::steady_clock::now();
    page.Btn_reloadlogClick();
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(page.logMemo()->toPlainText().toStdString(), log);
    // 1500 ms is the total time-out set above; the 1000 ms bound stays clearly below it.
    if (c.waitsForTimeOut)
      EXPECT_GE(took, std::chrono::milliseconds(1500)) << c.length;
    else
      EXPECT_LT(took, std::chrono::milliseconds(1000)) << c.length;
  }
}

TEST(ChangeLogOnSimulator, NothingIsSentWhileTheModuleIsNotConnected) {
  SimPageHost host;
  ChangeLogPage page(host);
  page.logMemo()->setPlainText("kept");
  // The module is marked disconnected after the page has been built.
  host.session.owner.SetModuleConnected(false);
  host.session.sim().clearLogs();
  page.PageShown();
  EXPECT_EQ(page.logMemo()->toPlainText(), "kept");
  // The raw wire log is empty, not just the command log, so not a single byte was sent.
  EXPECT_TRUE(host.session.sim().wireLog().empty());
}

}  // namespace
