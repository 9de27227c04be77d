// The FLASH tab in the real window: the link handed to the page and back,
// and a programming run during which the window keeps repainting.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <chrono>
#include <cstdlib>

#include "app/dm1.h"
#include "app/form_wait_r.h"
#include "app/hl_form.h"
#include "app/message_label.h"
#include "app/status_panels.h"
#include "app_test_support.h"
#include "link/block_crc.h"
#include "firmware/flash_page.h"
#include "firmware/flash_terminal.h"
#include "link/link_owner.h"
#include "module_simulator.h"
#include "support/scripted_dialogs.h"

namespace {

// The port list holds only the simulator's port.
class OnePort : public PortEnumerator {
 public:
  std::vector<std::string> list;
  std::vector<std::string> ports() override { return list; }
};

// Builds a firmware image of fileSize bytes: fileSize-2 pattern bytes, fixed text at offset 180
// and characters at 186, 187, 189 and 190, then BlockCrcOf of those bytes. For example,
// FormAFile(1026) gives 1024 bytes plus 2 CRC bytes. fileSize must exceed 191 for these writes to
// fit.
std::vector<uint8_t> FormAFile(size_t fileSize) {
  std::vector<uint8_t> d(fileSize - 2);
  for (size_t i = 0; i < d.size(); ++i) d[i] = static_cast<uint8_t>(i * 7 + 1);
  const std::string head = "KB5100";
  std::copy(head.begin(), head.end(), d.begin() + 180);
  d[186] = '1', d[187] = '2', d[189] = '0', d[190] = '3';
  const uint16_t crc = BlockCrcOf(d.data(), d.size());
  // The CRC covers only the data bytes and is appended high byte first.
  d.push_back(static_cast<uint8_t>(crc >> 8));
  d.push_back(static_cast<uint8_t>(crc));
  return d;
}

class FlashTab : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureKrApp();
    SimOptions o;
    // The simulator runs in its boot loader, which does not answer the search but prints this
    // banner.
    o.bootLoader = true;
    o.bootBanner = "BOOT KB5100v2";
    sim = std::make_unique<ModuleSimulator>(o);
    sim->start();
    ports.list = {sim->portPath()};
    const std::string path = dir.write(
        "kr5100sk.INI",
        "[Port]\nBaud=9600\nReadInterval=50\nReadTotalConstant=200\nReadTotalMultiplier=10\n"
        "WriteTotalMultiplier=10\nWriteTotalConstant=500\nDSRDTR=0\nRTSCTS=0\n"
        "[Start]\nAutoDetect=0\nPort=" + sim->portPath() + "\nBaudRate=9600\n[Edit]\nAutoRecode=0\n");
    form = std::make_unique<THlForm>(std::vector<std::string>{"/setup"}, DataModuleOptions{path, &ports, &dialogs});
    box = &form->waitBox();
    dm = &form->dataModule();
    form->resize(1000, 700);
    form->show();
    // The boot loader does not answer the search: it ends as not found.
    ASSERT_TRUE(PumpUntil([&] { return !dm->SearchRunning(); }, 10000));
    page = form->pages()->widget(form->pageIndex("FLASH"))->findChild<FlashPage*>();
    // The FLASH tab may be the FlashPage itself rather than a parent of it, so both lookups are
    // tried.
    if (!page) page = qobject_cast<FlashPage*>(form->pages()->widget(form->pageIndex("FLASH")));
    ASSERT_NE(page, nullptr);
  }
  void TearDown() override {
    // The window closes before the simulator, so its port goes first.
    form.reset();  // with its data module and wait box
    sim.reset();
  }

  ScratchDir dir;
  OnePort ports;
  ScriptedDialogs dialogs;
  std::unique_ptr<ModuleSimulator> sim;
  std::unique_ptr<THlForm> form;
  TFormWaitR* box = nullptr;  // the window's
  TDM1* dm = nullptr;         // the window's
  FlashPage* page = nullptr;
};

TEST_F(FlashTab, ShowingHoldsTheLinkLeavingSearchesAgain) {
  TStatusPanels& panels = form->statusPanels();
  form->pages()->setCurrentIndex(form->pageIndex("FLASH"));
  // Showing the FLASH tab puts the link in the firmware state. The connection flag drops, the menu
  // is withheld and the terminal is attached.
  EXPECT_EQ(dm->linkOwner().State(), LinkState::Firmware);
  EXPECT_FALSE(dm->linkFlags().ConnectionState.load());
  EXPECT_EQ(panels.portText(), QString::fromStdString(sim->portPath()));
  EXPECT_EQ(panels.panel2Text(), QStringLiteral("Naplnenie programu"));
  EXPECT_FALSE(panels.menuAvailable());
  EXPECT_TRUE(page->terminalAttached());
  EXPECT_FALSE(page->flashButton()->isEnabled()) << "no file to program from yet";

  // A keystroke job ending does not switch the other pages' controls back on.
  sim->clearLogs();
  // Escape and then "I" typed into the terminal make the boot loader print its banner.
  QTest::keyClick(page->terminal(), Qt::Key_Escape);
  QTest::keyClicks(page->terminal(), "I");
  ASSERT_TRUE(PumpUntil([&] { return page->terminal()->toPlainText().contains("BOOT KB5100v2"); }, 10000));
  EXPECT_FALSE(panels.menuAvailable());
  EXPECT_EQ(dm->linkOwner().State(), LinkState::Firmware);
  if (const char* dirName = std::getenv("KR_SCREENSHOT_DIR"))
    form->grab().save(QString::fromLocal8Bit(dirName) + QStringLiteral("/flash_terminal.png"));

  // Leaving the tab releases the link and detaches the terminal.
  form->pages()->setCurrentIndex(form->pageIndex("Expert"));
  EXPECT_NE(dm->linkOwner().State(), LinkState::Firmware);
  EXPECT_FALSE(page->terminalAttached());
  // The new search probes (its steps need the event loop).
  EXPECT_TRUE(PumpUntil([&] { return sim->waitForCommand("? unknown ESC i", std::chrono::milliseconds(0)); }, 10000));
}

TEST_F(FlashTab, ProgrammingKeepsTheWindowRepainting) {
  form->pages()->setCurrentIndex(form->pageIndex("FLASH"));
  ASSERT_TRUE(page->terminalAttached());
  // 16 482 data bytes plus 2 CRC bytes.
  const std::vector<uint8_t> file = FormAFile(16 * 1024 + 100);
  const std::string path = dir.file("fw.bin");
  {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
  }
  page->fileEdit()->setText(QString::fromStdString(path));
  ASSERT_TRUE(page->flashButton()->isEnabled());
  // About the pace of the line at 9600 baud for the acknowledgements.
  sim->faults().setReplyDelay(std::chrono::milliseconds(25));

  int updatesWhileProgramming = 0;
  QImage midway;
  // Counts only progress updates that arrive while programming() is true with a non-zero value,
  // and grabs the window once the bar reaches half its maximum.
  QObject::connect(page->progressBar(), &QProgressBar::valueChanged, page, [&](int value) {
    if (!page->programming() || value == 0) return;
    ++updatesWhileProgramming;
    if (midway.isNull() && value >= page->progressBar()->maximum() / 2) {
      midway = form->grab().toImage();
      if (const char* dirName = std::getenv("KR_SCREENSHOT_DIR"))
        midway.save(QString::fromLocal8Bit(dirName) + QStringLiteral("/flash_midway.png"));
    }
  });
  dialogs.answer(kYes);  // "Naozaj si prajete zapísat firmware?" (No by default)
  page->flashButton()->click();
  // Every block moved the bar while the run was still going, on the event loop.
  EXPECT_GE(updatesWhileProgramming, 30);
  EXPECT_FALSE(midway.isNull());
  EXPECT_TRUE(sim->waitForCommand("ESC E (firmware started)", std::chrono::milliseconds(2000)));
  // The simulator's flash must start with the whole file, CRC bytes included.
  const std::vector<uint8_t> flash = sim->dump('F');
  EXPECT_EQ(std::vector<uint8_t>(flash.begin(), flash.begin() + static_cast<std::ptrdiff_t>(file.size())), file);
  EXPECT_EQ(dialogs.asked().back().text, "Flash OK");
  EXPECT_TRUE(page->terminalAttached());
}

TEST_F(FlashTab, ANewRunTakesAnEarlierRunsErrorAway) {
  form->pages()->setCurrentIndex(form->pageIndex("FLASH"));
  const std::string missing = dir.file("none.bin");
  page->fileEdit()->setText(QString::fromStdString(missing));
  // The button is enabled even though the path does not exist.
  ASSERT_TRUE(page->flashButton()->isEnabled());
  page->flashButton()->click();
  EXPECT_EQ(dialogs.asked().back().text, "Súbor " + missing + " neexistuje.");
  StatusMessageLabel* label = form->statusPanels().messageLabel();
  // The missing file is reported both in a dialog and, after the run, in the status label.
  ASSERT_TRUE(PumpUntil([&] { return label->isVisible() && label->text() == "Chyba programovania"; }, 10000));

  // The next run, answered No at the version question, reports nothing: the
  // old error is gone with its start.
  const std::vector<uint8_t> file = FormAFile(1026);
  const std::string path = dir.file("fw.bin");
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()),
                                              static_cast<std::streamsize>(file.size()));
  page->fileEdit()->setText(QString::fromStdString(path));
  // The run stops at the confirmation question.
  dialogs.answer(kNo);
  page->flashButton()->click();
  EXPECT_EQ(dialogs.asked().back().text.rfind("Naozaj si prajete zapísat firmware? Verzia :", 0), 0u);
  EXPECT_FALSE(label->isVisible());
}

}  // namespace
