// The FLASH page end to end: the real port on the simulated boot loader.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <filesystem>

#include "boot_file.h"
#include "firmware/firmware_file.h"
#include "firmware/firmware_images.h"
#include "firmware/flash_page.h"
#include "firmware/flash_terminal.h"
#include "link/link_owner.h"
#include "module_core.h"
#include "support/fake_page_host.h"
#include "support/pumping_wait_box.h"
#include "support/scratch_files.h"
#include "support/sim_session.h"

namespace {
using namespace std::chrono_literals;

// Prefix of the version question. Each test appends the version as the page prints it under the
// Slovak locale. A file made with version "1203" is asked as "1,2_0_3", and one made with "34" as
// "3,4".
const char* const kQuestion = "Naozaj si prajete zapísat firmware? Verzia :";

// Builds one simulated boot loader and one FlashPage each time start() is called. Tests that loop
// over cases call start() again and reset page and session themselves. Host, window and dir
// persist for the whole test, so any host counter a loop reads has to be cleared by hand.
class FlashPageSim : public ::testing::Test {
 protected:
  // The fixed window geometry gives the dialog-position checks a known frame, and host.window is
  // what the page places its question against.
  void SetUp() override {
    EnsureTestApp();
    QLocale::setDefault(QLocale(QLocale::Slovak, QLocale::Slovakia));  // decimal comma
    window.setGeometry(100, 80, 900, 600);
    host.window = &window;
  }
  // Restores the C locale so the Slovak default set in SetUp does not carry into later tests in
  // the same process.
  void TearDown() override { QLocale::setDefault(QLocale::c()); }

  // Services go to the host before the page is built, and PageShown comes last because it attaches
  // the terminal. clearLogs then empties the command log, so each test's log starts with its own
  // first command. A banner without "v2", as in "BOOT KB5100", is what the boot loader tests use
  // to get the old boot loader replaced.
  void start(const std::string& banner = "BOOT KB5100v2") {
    SimOptions o;
    o.bootLoader = true;
    o.bootBanner = banner;
    session = std::make_unique<SimSession>(o);
    host.useServices(&session->services());
    // The first entry names a port that does not open, so the page must use the simulator's port
    // in second place. The port-failure test keeps only this entry so that every open fails.
    host.serialPorts = {QStringLiteral("/dev/ttyKR-none"), QString::fromStdString(session->sim().portPath())};
    page = std::make_unique<FlashPage>(host, &window);
    page->setBootLoaderFolders(QString::fromStdString(dir.path("prog")), {});
    std::filesystem::create_directories(dir.path("prog"));
    page->PageShown();
    ASSERT_TRUE(page->terminalAttached());
    session->sim().clearLogs();
  }

  // Writes the bytes to fw.bin and types its path. A non-blank path is what lets the flash button
  // turn on once the port is attached.
  void chooseFile(const std::vector<uint8_t>& bytes) {
    WriteFileBytes(dir.path("fw.bin"), bytes);
    page->fileEdit()->setText(QString::fromStdString(dir.path("fw.bin")));
  }
  // The page looks for bootkb6100.bin in the folders given by setBootLoaderFolders, and start()
  // puts prog first.
  void putBootLoader(const std::vector<uint8_t>& bytes) { WriteFileBytes(dir.path("prog/bootkb6100.bin"), bytes); }

  // Texts of every box asked since start(), in order, so tests compare the whole sequence rather
  // than the last box alone.
  std::vector<std::string> texts() const {
    std::vector<std::string> t;
    for (const auto& a : session->dialogs.asked()) t.push_back(a.text);
    return t;
  }
  // First n bytes of the simulator's F memory. n must not exceed the dump's size, because the
  // slice is taken without a bound check.
  std::vector<uint8_t> flash(size_t n) const {
    const std::vector<uint8_t> all = session->sim().dump('F');
    return std::vector<uint8_t>(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(n));
  }
  // Polls session->label.saw for up to 5 s and returns false only if it never holds in that time.
  bool statusSaw(const std::string& text) const {
    return WaitUntil([&] { return session->label.saw(text); }, 5s);
  }

  // Members are destroyed in reverse order, so page goes before session and window. The page is a
  // child of window and uses the session's services; deleting it first lets Qt take it out of
  // window before window deletes its children.
  ScratchDir dir{"flash-page"};
  FakePageHost host;
  QWidget window;
  std::unique_ptr<SimSession> session;
  std::unique_ptr<FlashPage> page;
};

// After start the page holds the link in Firmware state and the ordinary connection is down. The
// host's search was stopped once and its connection menu is off, and the host shows the
// simulator's port.
TEST_F(FlashPageSim, ShownPageHoldsTheLinkWithATerminalAndLeavingSearchesAgain) {
  start();
  LinkOwner& owner = *session->services().owner;
  EXPECT_EQ(owner.State(), LinkState::Firmware);
  EXPECT_FALSE(session->link.ConnectionState.load());
  EXPECT_EQ(host.stopSearchCalls, 1);
  EXPECT_FALSE(host.connectionMenuAvailable);
  EXPECT_EQ(host.linkPort, QString::fromStdString(session->sim().portPath()));
  EXPECT_EQ(host.linkText, QStringLiteral("Naplnenie programu"));
  EXPECT_EQ(page->portList()->currentText(), host.linkPort);
  EXPECT_EQ(page->speedList()->currentText(), QStringLiteral("9600"));
  EXPECT_FALSE(page->flashButton()->isEnabled()) << "no file to program from yet";
  EXPECT_TRUE(page->terminal()->isEnabled());

  // Typed: ESC I goes out through the exchange worker, the banner comes back.
  QTest::keyClick(page->terminal(), Qt::Key_Escape);
  // Escape and "I" reach the simulator as the single logged command "ESC I". The terminal shows
  // both typed characters followed by the banner the simulator answers with.
  QTest::keyClicks(page->terminal(), "I");
  // The reply comes back through the exchange worker, not within keyClicks, so the test waits for
  // the banner before comparing the whole text.
  ASSERT_TRUE(WaitUntil([&] { return page->terminal()->toPlainText().contains("BOOT KB5100v2"); }));
  EXPECT_EQ(page->terminal()->toPlainText(), QStringLiteral("\x1bIBOOT KB5100v2"));
  EXPECT_EQ(session->sim().commandLog(), std::vector<std::string>{"ESC I"});

  // "Načítaj zo súboru" puts the chosen path into the field.
  session->dialogs.openResult(dir.path("chosen.bin"));
  // openResult preloads the path the file dialog returns, so the click completes without a real
  // dialog.
  page->loadButton()->click();
  EXPECT_EQ(page->fileEdit()->text(), QString::fromStdString(dir.path("chosen.bin")));
  EXPECT_EQ(session->dialogs.lastRequest().filter, "Binarne subory (*.bin *.dat);;Vsetky subory (*)");
  // "Naprogramuj" is offered as soon as there is a file to program from.
  EXPECT_TRUE(page->flashButton()->isEnabled());
  // A path made only of spaces counts as no file.
  page->fileEdit()->setText(QStringLiteral("  "));
  EXPECT_FALSE(page->flashButton()->isEnabled());
  // A bare name that names no existing file still turns the button on. Only the field's text
  // decides here; the file itself is checked when FlashBtnClick runs.
  QTest::keyClicks(page->fileEdit(), "fw.bin");
  EXPECT_TRUE(page->flashButton()->isEnabled());

  // Leaving releases the link back to Idle and asks the host to search again once, in dmStartUp
  // mode.
  page->Leave();
  EXPECT_EQ(owner.State(), LinkState::Idle);
  EXPECT_FALSE(page->terminalAttached());
  EXPECT_FALSE(page->terminal()->isEnabled());
  EXPECT_EQ(host.searchModes, std::vector<TDetectMode>{TDetectMode::dmStartUp});
}

// Shows the page again when the host lists only the port that does not open. The result is no
// terminal and no connection, and the host shows "NA" with "FM nepripojený".
TEST_F(FlashPageSim, PortNotListedOrNotOpenedIsTheFailureStep) {
  start();
  page->Leave();
  host.serialPorts = {QStringLiteral("/dev/ttyKR-none")};
  page->PageShown();
  EXPECT_FALSE(page->flashButton()->isEnabled());
  EXPECT_FALSE(page->terminal()->isEnabled());
  EXPECT_FALSE(page->terminalAttached());
  EXPECT_FALSE(session->port().Connected());
  EXPECT_EQ(host.linkPort, QStringLiteral("NA"));
  EXPECT_EQ(host.linkText, QStringLiteral("FM nepripojený"));

  // "Pripojiť" to a port that does not open.
  page->portList()->setCurrentIndex(0);
  page->DetectBtnClick();
  EXPECT_FALSE(page->flashButton()->isEnabled());
  EXPECT_FALSE(session->port().Connected());

  // And to the simulator's port: connected again, at the speed of the list.
  page->fileEdit()->setText(QString::fromStdString(dir.path("fw.bin")));
  EXPECT_FALSE(page->flashButton()->isEnabled()) << "a file, but no port";
  // The list was filled from host.serialPorts at the last PageShown, so the simulator's port is
  // added by hand as the second item.
  page->portList()->addItem(QString::fromStdString(session->sim().portPath()));
  page->portList()->setCurrentIndex(1);
  page->speedList()->setCurrentIndex(0);
  page->DetectBtnClick();
  EXPECT_TRUE(page->flashButton()->isEnabled());
  EXPECT_TRUE(page->terminalAttached());
  EXPECT_EQ(host.speedSteps, (std::vector<int>{9600, 9600}));  // each "Pripojiť" at the listed speed
  EXPECT_EQ(host.linkText, QStringLiteral("Naplnenie programu"));
}

// Both sizes are written as three blocks at 0x000, 0x200 and 0x400, and the flash past the file
// reads zero up to 1536. The 1026-byte file is a 1024-byte image plus CRC; the 1024-byte file is a
// 1022-byte image plus CRC.
TEST_F(FlashPageSim, WritesTheFirmwareBlockByBlockThenEscE) {
  for (size_t size : {1026u, 1024u}) {
    SCOPED_TRACE(size);
    start();
    const std::vector<uint8_t> file = FormAFile(size, "1203");
    chooseFile(file);
    session->dialogs.answer(kYes);
    page->FlashBtnClick();
    EXPECT_EQ(session->sim().commandLog(),
              (std::vector<std::string>{"ESC I", "ESC S F 00000000", "ESC S F 00000200", "ESC S F 00000400",
                                        "ESC E (firmware started)"}));
    EXPECT_EQ(flash(size), file);
    // Pads a copy of the file with zeros to the three blocks' 1536 bytes.
    EXPECT_EQ(flash(1536), [&] { auto f = file; f.resize(1536, 0); return f; }());
    EXPECT_EQ(texts(), (std::vector<std::string>{std::string(kQuestion) + "1,2_0_3", "Flash OK"}));
    // The question stands at the window's left edge + 20, half its height - 30 down.
    const auto asked = session->dialogs.asked();
    // The expected place is taken from frameGeometry, which includes the window frame. With a
    // frame at 100,80 and 600 high, the question would stand at 120,350.
    const QRect w = window.frameGeometry();
    EXPECT_EQ(asked[0].left, w.left() + 20);
    EXPECT_EQ(asked[0].top, w.top() + w.height() / 2 - 30);
    EXPECT_EQ(asked[1].left, -1);  // default position
    EXPECT_TRUE(statusSaw("Flash OK"));
    // The bar ends full, with the run's average rate and no time left.
    EXPECT_EQ(page->progressBar()->maximum(), static_cast<int>(size - 2));
    EXPECT_EQ(page->progressBar()->value(), page->progressBar()->maximum());
    EXPECT_TRUE(page->progressBar()->text().startsWith(QStringLiteral("100 %"))) << page->progressBar()->text().toStdString();
    EXPECT_TRUE(page->progressBar()->text().endsWith(QStringLiteral(" B/s"))) << page->progressBar()->text().toStdString();
    EXPECT_EQ(host.messagesCleared, 1);  // the run began by taking an earlier message away
    EXPECT_TRUE(page->terminalAttached());
    EXPECT_EQ(session->port().BaudRate(), 9600);
    EXPECT_EQ(host.speedSteps, std::vector<int>{9600});
    // The host outlives each pass, so its counters are cleared, and page is released before
    // session because it uses the session's services.
    host.speedSteps.clear();
    host.messagesCleared = 0;
    page.reset();
    session.reset();
  }
}

// The version question comes before any block, the boot loader's included.
TEST_F(FlashPageSim, OldBootLoaderIsReplacedAfterTheQuestion) {
  start("BOOT KB5100");
  // What "kr5100-sim --write-boot-file" writes for the demo.
  const std::vector<uint8_t> boot = demoBootLoaderFile();
  ASSERT_EQ(CheckBootLoaderFile(boot), FileFault::None);
  ASSERT_EQ(boot.size(), 2050u);
  putBootLoader(boot);
  const std::vector<uint8_t> file = FormBFile(1100, "34");
  chooseFile(file);
  session->dialogs.answer(kYes);
  page->FlashBtnClick();
  // The 2050-byte boot loader goes out as five blocks from 0x000 to 0x800, ending with its own ESC
  // E. The firmware's three blocks then start again from 0x000.
  EXPECT_EQ(session->sim().commandLog(),
            (std::vector<std::string>{"ESC I", "ESC S F 00000000", "ESC S F 00000200", "ESC S F 00000400",
                                      "ESC S F 00000600", "ESC S F 00000800", "ESC E (boot loader replaced)",
                                      "ESC S F 00000000", "ESC S F 00000200", "ESC S F 00000400",
                                      "ESC E (firmware started)"}));
  // withCore reads the simulated module's state, where exactly one boot loader update must be
  // counted.
  session->sim().withCore([](ModuleCore& core) { EXPECT_EQ(core.bootLoaderUpdates, 1); });
  EXPECT_EQ(flash(file.size()), file);
  EXPECT_EQ(texts(), (std::vector<std::string>{
                         std::string(kQuestion) + "3,4",
                         "Firmware si nahrá nový boot loader.\r\n Po naflashovaní vykonajte mesačnú uzávierku !",
                         "Flash Boot OK", "Flash OK"}));
  const auto asked = session->dialogs.asked();
  EXPECT_NE(asked[0].left, -1);  // the question and the notice are positioned
  EXPECT_NE(asked[1].left, -1);
  EXPECT_EQ(asked[1].buttons, unsigned{kOk | kCancel});  // the notice can be cancelled
  EXPECT_EQ(asked[2].left, -1);
  EXPECT_TRUE(statusSaw("Flash Boot OK"));
  EXPECT_TRUE(statusSaw("Flash OK"));
}

// No (or Enter alone) to the question leaves the old boot loader in place too.
TEST_F(FlashPageSim, NoToTheQuestionLeavesTheBootLoaderAlone) {
  // No answer is queued, so the box's own default decides.
  start("BOOT KB5100");
  putBootLoader(BootLoaderFile(900));
  chooseFile(FormBFile(1100, "34"));
  page->FlashBtnClick();  // unanswered: the box's default
  EXPECT_EQ(texts(), std::vector<std::string>{std::string(kQuestion) + "3,4"});
  // The question offers Yes and No with No as default, so an unanswered box stops the run before
  // any block, boot loader blocks included.
  EXPECT_EQ(session->dialogs.asked()[0].buttons, kYes | kNo | DefaultIs(kNo));
  EXPECT_EQ(session->sim().commandLog(), std::vector<std::string>{"ESC I"});
  session->sim().withCore([](ModuleCore& core) { EXPECT_EQ(core.bootLoaderUpdates, 0); });
}

TEST_F(FlashPageSim, BadFilesAreRefusedBeforeAnyBlock) {
  // Flipping one byte of the image leaves the stored CRC unmatched. noMarker has a correct CRC but
  // an image without the identification.
  std::vector<uint8_t> badCrc = FormAFile(1026);
  badCrc[10] ^= 0xFF;
  std::vector<uint8_t> noMarker = WithCrc(PatternImage(1024));
  const std::string bad = "Chybný flash súbor !\n";
  struct Case {
    const char* name;
    std::vector<uint8_t> file;
    std::vector<std::string> boxes;
  } cases[] = {
      {"wrong CRC", badCrc, {bad + "Kontrolný súčet (CRC) na konci súboru nesúhlasí s jeho obsahom."}},
      {"no identification", noMarker, {bad + "V súbore chýba označenie KB5100 (od bajtu 180 ani 181)."}},
      {"image one byte too long", FormAFile(50003),
       {bad + "Súbor je príliš dlhý: 50003 B, najviac 50002 B (obraz 50000 B a 2 B CRC)."}},
      {"valid but 60 kB", FormAFile(60000),
       {bad + "Súbor je príliš dlhý: 60000 B, najviac 50002 B (obraz 50000 B a 2 B CRC)."}},
      {"one byte", {0x42}, {bad + "Súbor má 1 B; flash súbor má obraz a 2 bajty CRC."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start();
    chooseFile(c.file);
    page->FlashBtnClick();
    EXPECT_EQ(texts(), c.boxes);
    EXPECT_EQ(session->dialogs.asked()[0].buttons, static_cast<unsigned>(kAbort));
    EXPECT_TRUE(statusSaw("Chyba programovania"));
    EXPECT_EQ(session->sim().commandLog(), std::vector<std::string>{"ESC I"});
    EXPECT_TRUE(page->terminalAttached());
    page.reset();
    session.reset();
  }
}

TEST_F(FlashPageSim, AMissingFileIsNamedAWrongBannerGivesUpWithoutABox) {
  start();
  page->fileEdit()->setText(QString::fromStdString(dir.path("none.bin")));
  page->FlashBtnClick();
  page->fileEdit()->clear();
  page->FlashBtnClick();
  EXPECT_EQ(texts(), (std::vector<std::string>{"Súbor " + dir.path("none.bin") + " neexistuje.",
                                               "Nie je zadaný flash súbor."}));
  EXPECT_TRUE(statusSaw("Chyba programovania"));
  EXPECT_EQ(session->sim().commandLog(), (std::vector<std::string>{"ESC I", "ESC I"}));

  // With a banner the page does not accept, a valid file gets no box at all; the only trace is a
  // third ESC I.
  session->sim().setBootBanner("HELLO");
  chooseFile(FormAFile(1026));
  page->FlashBtnClick();
  EXPECT_EQ(texts().size(), 2u);
  EXPECT_EQ(session->sim().commandLog(), (std::vector<std::string>{"ESC I", "ESC I", "ESC I"}));
}

// Answering No sends no block, shows no error status and leaves the bar at 0.
TEST_F(FlashPageSim, NoToTheVersionQuestionSendsNothingMore) {
  start();
  chooseFile(FormAFile(1026));
  session->dialogs.answer(kNo);
  page->FlashBtnClick();
  EXPECT_EQ(texts(), std::vector<std::string>{std::string(kQuestion) + "1,2_0_3"});
  EXPECT_EQ(session->sim().commandLog(), std::vector<std::string>{"ESC I"});
  EXPECT_FALSE(session->label.saw("Chyba programovania"));
  EXPECT_EQ(page->progressBar()->value(), 0);
  EXPECT_TRUE(page->terminalAttached());
}

TEST_F(FlashPageSim, RefusedBlockShowsTransferErrorAndSendsNoEscE) {
  start();
  chooseFile(FormAFile(1026));
  // The simulator refuses flash block writes, so the run ends with the transfer error box.
  session->sim().faults().setNakFlashWrites(true);
  session->dialogs.answer(kYes);
  page->FlashBtnClick();
  EXPECT_EQ(texts(), (std::vector<std::string>{std::string(kQuestion) + "1,2_0_3", "Chyba prenosu !"}));
  EXPECT_TRUE(statusSaw("Chyba programovania"));
  // rfind at position 0 tests for a prefix, so no logged command may start with ESC E.
  for (const std::string& line : session->sim().commandLog()) EXPECT_EQ(line.rfind("ESC E", 0), std::string::npos);
  EXPECT_TRUE(page->terminalAttached());
}

// "Zrušiť" on the wait box stops the programming between two blocks: every
// block sent is whole, no ESC E starts a half-written firmware.
TEST_F(FlashPageSim, ZrusitStopsBetweenBlocksAndSaysSo) {
  start();
  // 20000 bytes make 40 blocks of 512, because 39 blocks hold only 19968 and the last block is
  // partly filled.
  const std::vector<uint8_t> file = FormAFile(20000);
  chooseFile(file);
  // Counts the block writes in the log by their "ESC S F" prefix.
  auto blocksSent = [&] {
    int n = 0;
    for (const std::string& line : session->sim().commandLog())
      if (line.rfind("ESC S F", 0) == 0) ++n;
    return n;
  };
  // The box presses once, and only after two blocks are in the log; the presses == 0 test keeps it
  // from pressing again.
  PumpingWaitBox box(session->transfer, [&](int presses) { return presses == 0 && blocksSent() >= 2; });
  // The page takes its wait box from the services, so this is set before FlashBtnClick.
  session->services().waitBox = &box;
  // About the pace of the line at 9600 baud: without it the 40 blocks can all
  // pass while a loaded machine keeps the box from looking.
  session->sim().faults().setReplyDelay(std::chrono::milliseconds(25));
  session->dialogs.answer(kYes);  // the version question
  page->FlashBtnClick();

  EXPECT_EQ(box.presses, 1);
  const int sent = blocksSent();
  EXPECT_GE(sent, 2);
  EXPECT_LT(sent, 40);
  for (const std::string& line : session->sim().commandLog()) EXPECT_EQ(line.rfind("ESC E", 0), std::string::npos);
  // Every block sent is whole: the flash matches the file for exactly sent times 512 bytes.
  EXPECT_EQ(flash(static_cast<size_t>(sent) * 512), std::vector<uint8_t>(file.begin(), file.begin() + sent * 512));
  EXPECT_TRUE(statusSaw("Programovanie zrušené"));
  EXPECT_FALSE(session->label.saw("Flash OK"));
  EXPECT_TRUE(page->terminalAttached());
}

TEST_F(FlashPageSim, BootLoaderFileProblems) {
  start("BOOT KB5100");
  chooseFile(FormAFile(1026));
  // Missing: the folders looked in are named after the question and the notice.
  page->setBootLoaderFolders(QString::fromStdString(dir.path("prog")), {QString::fromStdString(dir.path("share"))});
  session->dialogs.answer(kYes);
  page->FlashBtnClick();
  ASSERT_EQ(texts().size(), 3u);
  EXPECT_EQ(texts()[2], "Súbor bootkb6100.bin sa nenašiel. Hľadaný v priečinkoch:\n" + dir.path("prog") + "\n" +
                            dir.path("share"));
  EXPECT_TRUE(statusSaw("Chyba programovania"));
  // Without its marker: refused.
  putBootLoader(FormAFile(900));
  session->dialogs.answer(kYes);
  page->FlashBtnClick();
  EXPECT_EQ(texts().back(), "Chybný flash Boot súbor !\nV súbore chýba označenie BOOT_F (od bajtu 180).");
  // The notice cancelled ("Zrušiť", or closed): nothing is sent.
  putBootLoader(BootLoaderFile(900));
  session->dialogs.answer(kYes);
  // The second answer goes to the notice, and cancelling it ends the run before any block is sent.
  session->dialogs.answer(kCancel);
  page->FlashBtnClick();
  EXPECT_EQ(session->sim().commandLog(), (std::vector<std::string>{"ESC I", "ESC I", "ESC I"}));
}

}  // namespace
