/*
 * Tests the data module through the real main window: writing and reading the settings file,
 * saving the expert page to the file and the open port, finding a module on a pseudo-terminal,
 * disconnecting and reconnecting, exiting while threads are busy, and showing the USB adapter
 * latency. Each test writes a settings file into a scratch folder and builds a THlForm with a
 * scripted port list and scripted dialogs. It then reaches the window's data module and wait box
 * through that form. Most tests first wait with SearchEnded for the start-up search before they
 * check anything.
 */
#include "app/dm1.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <chrono>
#include <filesystem>
#include <fstream>

#include "app/expert_page.h"
#include "app/form_wait_r.h"
#include "app/hl_form.h"
#include "service/ini_profile.h"
#include "app/status_panels.h"
#include "fiscal/setup_page.h"
#include "link/detect_texts.h"
#include "app_test_support.h"
#include "support/pty_peer.h"
#include "support/scripted_dialogs.h"

namespace {

using namespace std::chrono_literals;

// The port list handed to the window. Setting fail makes ports() throw PortError, which lets a
// test check that LoadSettings stops filling the controls that come after the list.
class ListEnumerator : public PortEnumerator {
 public:
  std::vector<std::string> list;
  bool fail = false;
  std::vector<std::string> ports() override {
    if (fail) throw PortError("no port list");
    return list;
  }
};

// A module that answers the identity query and nothing else.
void AnswerIdentity(PtyPeer& peer, uint8_t byte) {
  // Kept per thread and across calls, so an escape byte and an 'i' that arrive in two separate
  // calls are still seen as one query. No other byte pair gets an answer.
  static thread_local uint8_t previous = 0;
  if (previous == 0x1B && byte == 'i') peer.Send(std::string_view("KB5100 v2"));
  previous = byte;
}

// Short time-outs keep a probe of a silent line well under a second.
const char* kFastPort =
    "[Port]\nBaud=9600\nReadInterval=50\nReadTotalConstant=100\nReadTotalMultiplier=10\n"
    "WriteTotalMultiplier=10\nWriteTotalConstant=200\nDSRDTR=0\nRTSCTS=0\n";

class Dm1Test : public ::testing::Test {
 protected:
  // The widgets need an application object; EnsureKrApp creates it once and reuses it in later
  // tests.
  void SetUp() override { EnsureKrApp(); }

  // The settings file with the start port (not auto-detecting) and extra lines.
  std::string Settings(const std::string& port, const std::string& extra = {},
                       const char* portSection = kFastPort) {
    // For example, Settings("/dev/ttyA", "p_free=9\n") writes Port=/dev/ttyA with AutoDetect=0.
    // The extra lines land after [Edit], so p_free falls inside the Edit section.
    return dir.write("kr5100sk.INI", std::string(portSection) +
                                         "[Start]\nAutoDetect=0\nPort=" + port +
                                         "\nBaudRate=9600\n[Edit]\nAutoRecode=0\n" + extra);
  }

  void Create(const std::string& path, std::vector<std::string> args = {"/setup"}) {
    // sysRoot is passed so the latency test can put its fake adapter files in the scratch folder.
    // The default argument list is "/setup".
    form = std::make_unique<THlForm>(args, DataModuleOptions{path, &ports, &dialogs, sysRoot});
    box = &form->waitBox();
    // box and dm point into the form and are valid only until form is reset.
    dm = &form->dataModule();
  }

  void TearDown() override {
    // The window goes while the port list, dialogs and scratch folder it was given still exist.
    form.reset();  // with its data module and wait box
  }

  bool SearchEnded() {
    // Events are pumped while waiting, because the search's steps run on the event loop. The wait
    // gives up after 5 s.
    return PumpUntil([&] { return !dm->SearchRunning(); }, 5000);
  }

  ScratchDir dir;
  ListEnumerator ports;
  ScriptedDialogs dialogs;
  std::string sysRoot = "/sys";
  std::unique_ptr<THlForm> form;
  TFormWaitR* box = nullptr;  // the window's
  TDM1* dm = nullptr;         // the window's
};

TEST_F(Dm1Test, FirstStartCreatesTheSettingsFileAndFillsTheServices) {
  const std::string path = dir.file("kr5100sk.INI");
  ports.list = {"/dev/ttyS0"};
  // The file does not exist yet, so creating the window writes it, taking the start port from the
  // first listed port and putting [Port] first.
  Create(path);
  IniProfile ini;
  ASSERT_TRUE(ini.Load(path));
  EXPECT_EQ(ini.ReadString("Start", "Port", "?"), "/dev/ttyS0");
  EXPECT_EQ(ini.lines().front(), "[Port]");
  dm->ExitSequence();  // the default auto-detection would probe; stop it at once

  DeviceServices& s = form->services();
  EXPECT_EQ(s.line.PortName(), dm->core().port().Port());  // the services see the data module's own line
  EXPECT_EQ(s.line.PortName(), "/dev/ttyS0");
  EXPECT_EQ(s.eeprom->size(), kEepromImageSize);
  EXPECT_EQ(s.prom->size(), kPromImageSize);
  // Each of the four transfer worker pointers must be filled in by the window.
  for (auto* w : {s.readPackets, s.writePackets, s.readProm, s.writeProm}) EXPECT_NE(w, nullptr);
  EXPECT_NE(s.messages, nullptr);
  EXPECT_EQ(s.dialogs, &dialogs);
  EXPECT_EQ(s.waitBox, box);
  EXPECT_EQ(s.controls, form.get());
  EXPECT_FALSE(s.autoRecode());
  form->expertPage().autoRecodeCheck()->setChecked(true);  // read at each call
  EXPECT_TRUE(s.autoRecode());
}

TEST_F(Dm1Test, LoadSettingsTakesOnlyTheAcceptedSpeedsAndFillsTheExpertPage) {
  ports.list = {"/dev/ttyA", "/dev/ttyB"};
  // Baud=57600 is an accepted speed, ReadTotalConstant=20000 is beyond the page field's range, and
  // DSRDTR=1 switches on the DTR/DSR handshake.
  const std::string path = Settings(
      "/dev/ttyB", "", "[Port]\nBaud=57600\nReadInterval=7\nReadTotalConstant=20000\n"
                       "ReadTotalMultiplier=3\nWriteTotalMultiplier=4\nWriteTotalConstant=5\n"
                       "DSRDTR=1\nRTSCTS=0\n");
  Create(path);
  ASSERT_TRUE(SearchEnded());
  TExpertPage& page = form->expertPage();
  // The start-up search then took the start speed ("9600") for its one port.
  EXPECT_EQ(dm->core().port().BaudRate(), 9600);
  // The port takes the file's value as it is; only the page's spin box is clamped.
  EXPECT_EQ(dm->core().port().Timeouts().ReadTotalConstant, 20000u);
  EXPECT_EQ(page.readConstantBox()->value(), 10000);  // the field's limit
  EXPECT_EQ(page.readIntervalBox()->value(), 7);
  EXPECT_EQ(page.writeConstantBox()->value(), 5);
  EXPECT_TRUE(page.dtrDsrCheck()->isChecked());
  EXPECT_FALSE(page.rtsCtsCheck()->isChecked());
  EXPECT_TRUE(dm->core().port().DtrDsrHandshake());
  EXPECT_FALSE(dm->core().port().RtsCtsHandshake());
  EXPECT_FALSE(page.autoDetectCheck()->isChecked());
  EXPECT_EQ(page.startPortBox()->count(), 2);
  EXPECT_EQ(page.startPortBox()->currentText(), "/dev/ttyB");
  EXPECT_EQ(page.startBaudBox()->currentText(), "9600");

  const struct {
    const char* baud;
    int expected;
  } speeds[] = {{"57600", 57600}, {"115200", 57600}, {"4800", 57600},
                {"19200", 19200}, {"abc", 9600}};
  for (const auto& c : speeds) {
    IniProfile ini;
    ASSERT_TRUE(ini.Load(path));
    ini.WriteString("Port", "Baud", c.baud);
    // Neither /dev/missing nor 4800 is in its list, so both start boxes end up with no selection.
    ini.WriteString("Start", "Port", "/dev/missing");
    ini.WriteString("Start", "BaudRate", "4800");
    ASSERT_TRUE(ini.Save(path));
    dm->LoadSettings();
    EXPECT_EQ(dm->core().port().BaudRate(), c.expected) << c.baud;
    EXPECT_EQ(page.startPortBox()->currentIndex(), -1);  // a port that is not present
    EXPECT_EQ(page.startBaudBox()->currentIndex(), -1);
  }

  // A failing port list ends the block: the later controls keep their state.
  page.startBaudBox()->setCurrentIndex(2);
  page.autoRecodeCheck()->setChecked(false);
  IniProfile ini;
  ASSERT_TRUE(ini.Load(path));
  ini.WriteString("Edit", "AutoRecode", "1");
  ini.WriteString("Port", "ReadInterval", "11");
  ASSERT_TRUE(ini.Save(path));
  // The [Port] values are still applied (ReadInterval becomes 11). The start baud index and the
  // auto-recode box keep what the test set, even though the file now says AutoRecode=1.
  ports.fail = true;
  dm->LoadSettings();
  EXPECT_EQ(page.readIntervalBox()->value(), 11);
  EXPECT_EQ(page.startBaudBox()->currentIndex(), 2);
  EXPECT_FALSE(page.autoRecodeCheck()->isChecked());
}

TEST_F(Dm1Test, NastavRoundTripsThePageThroughTheFileAndThePort) {
  ports.list = {"/dev/ttyA", "/dev/ttyB"};
  // p_free and the [Mine] section are keys the page never writes; saving must keep them.
  const std::string path = Settings("/dev/ttyA", "p_free=9\n[Mine]\nkeep=me\n");
  Create(path);
  ASSERT_TRUE(SearchEnded());
  TExpertPage& page = form->expertPage();
  page.readIntervalBox()->setValue(10);
  page.readConstantBox()->setValue(20);
  page.readMultiplierBox()->setValue(30);
  page.writeMultiplierBox()->setValue(40);
  page.writeConstantBox()->setValue(50);
  page.dtrDsrCheck()->setChecked(true);
  page.rtsCtsCheck()->setChecked(true);
  page.autoDetectCheck()->setChecked(true);
  page.autoRecodeCheck()->setChecked(true);
  page.startPortBox()->setCurrentIndex(1);
  // Port index 1 is /dev/ttyB and baud index 2 is written as BaudRate=115200, as the file checks
  // below show.
  page.startBaudBox()->setCurrentIndex(2);
  page.saveButton()->click();

  IniProfile ini;
  ASSERT_TRUE(ini.Load(path));
  const std::pair<const char*, const char*> port[] = {
      {"ReadInterval", "10"},         {"ReadTotalConstant", "20"}, {"ReadTotalMultiplier", "30"},
      {"WriteTotalMultiplier", "40"}, {"WriteTotalConstant", "50"}, {"DSRDTR", "1"},
      {"RTSCTS", "1"},                {"Baud", "9600"}};
  // Baud holds the port's current speed, 9600, and not the start speed that was chosen.
  for (auto [k, v] : port) EXPECT_EQ(ini.ReadString("Port", k, "?"), v) << k;
  EXPECT_EQ(ini.ReadString("Start", "AutoDetect", "?"), "1");
  EXPECT_EQ(ini.ReadString("Start", "Port", "?"), "/dev/ttyB");
  EXPECT_EQ(ini.ReadString("Start", "BaudRate", "?"), "115200");
  EXPECT_EQ(ini.ReadString("Edit", "AutoRecode", "?"), "1");
  EXPECT_EQ(ini.ReadString("Edit", "p_free", "?"), "9");  // never written by the page
  EXPECT_EQ(ini.ReadString("Mine", "keep", "?"), "me");
  EXPECT_EQ(ini.lines().front(), "[Port]");

  // Saving also reapplies the time-outs and both handshakes to the open port.
  const PortTimeouts t = dm->core().port().Timeouts();
  EXPECT_EQ(t.ReadInterval, 10u);
  EXPECT_EQ(t.ReadTotalConstant, 20u);
  EXPECT_EQ(t.ReadTotalMultiplier, 30u);
  EXPECT_EQ(t.WriteTotalMultiplier, 40u);
  EXPECT_EQ(t.WriteTotalConstant, 50u);
  EXPECT_TRUE(dm->core().port().DtrDsrHandshake());
  EXPECT_TRUE(dm->core().port().RtsCtsHandshake());
  EXPECT_EQ(page.startPortBox()->currentText(), "/dev/ttyB");  // reloaded from the file

  // Nothing selected: an empty Port is written.
  page.startPortBox()->setCurrentIndex(-1);
  page.saveButton()->click();
  ASSERT_TRUE(ini.Load(path));
  EXPECT_EQ(ini.ReadString("Start", "Port", "?"), "");
}

TEST_F(Dm1Test, FindsTheModuleOnTheStartPortThenDisconnectsAndReconnects) {
  // The pseudo-terminal peer plays the module and answers only the identity query.
  PtyPeer peer(AnswerIdentity);
  ports.list = {peer.Path()};
  const std::string path = Settings(peer.Path());
  THlForm* f = nullptr;
  CountingPage* countingPage = nullptr;
  {
    form = std::make_unique<THlForm>(std::vector<std::string>{"/setup"},
                                     DataModuleOptions{path, &ports, &dialogs});
    f = form.get();
    // The tab widget takes ownership of the page. The page sits on top, so the reload that a
    // connection triggers is counted.
    auto* counting = new CountingPage(*f);
    f->pages()->insertTab(0, counting, "Counting");
    f->pages()->setCurrentIndex(0);
    countingPage = counting;
    box = &f->waitBox();
    dm = &f->dataModule();
  }
  TStatusPanels& panels = f->statusPanels();
  ASSERT_TRUE(PumpUntil([&] { return dm->linkFlags().ConnectionState.load(); }, 5000));
  ASSERT_TRUE(SearchEnded());
  // The panel shows the name from PanelPortName, not the /dev path.
  EXPECT_EQ(panels.portText(), QString::fromStdString(PanelPortName(peer.Path())));
  EXPECT_FALSE(panels.portText().startsWith("/dev/"));
  EXPECT_EQ(panels.panel2Text(), "");
  // One reload for the first connection, and another after the reconnect below.
  EXPECT_EQ(countingPage->reloads, 1);
  EXPECT_EQ(f->setupPage().moduleVersionLabel()->text(), "KB5100 v2");
  EXPECT_TRUE(dm->core().port().Connected());

  // "Nastav" while connected reopens the port with the new settings.
  f->expertPage().readIntervalBox()->setValue(60);
  f->expertPage().saveButton()->click();
  EXPECT_TRUE(dm->core().port().Connected());
  EXPECT_EQ(dm->core().port().Timeouts().ReadInterval, 60u);

  panels.disconnectAction()->trigger();  // "Odpoj FM"
  EXPECT_FALSE(dm->core().port().Connected());
  EXPECT_FALSE(dm->linkFlags().ConnectionState.load());
  EXPECT_EQ(panels.panel2Text(), "FM nepripojený");
  // With nothing connected the port panel reads "NA" and the menu is usable again.
  EXPECT_EQ(panels.portText(), "NA");
  EXPECT_TRUE(panels.menuAvailable());

  panels.searchCurrentAction()->trigger();  // "Hľadaj na aktuálnom porte"
  ASSERT_TRUE(PumpUntil([&] { return dm->linkFlags().ConnectionState.load(); }, 5000));
  ASSERT_TRUE(SearchEnded());
  EXPECT_EQ(countingPage->reloads, 2);

  // The speed step: the port, the radio item and the FLASH page's list.
  auto* flashList = f->pages()->widget(f->pageIndex("FLASH"))->findChild<QComboBox*>("flashBaudRateCB");
  ASSERT_NE(flashList, nullptr);
  dm->SpeedStep(57600);
  EXPECT_EQ(dm->core().port().BaudRate(), 57600);
  EXPECT_EQ(panels.checkedSpeed(), 57600);
  // 57600 has no entry in the FLASH list, so nothing is selected there; 9600 is its first entry.
  EXPECT_EQ(flashList->currentIndex(), -1);
  dm->SpeedStep(9600);
  EXPECT_EQ(flashList->currentIndex(), 0);
}

TEST_F(Dm1Test, ExitNeverWaitsForAThreadHandingAStepToTheBusyUiThread) {
  PtyPeer silent;  // a line where nothing answers: the search sits in its reads
  ports.list = {silent.Path()};
  // The default time-outs: one probe of a silent line lasts seconds.
  const std::string path = Settings(
      silent.Path(), "", "[Port]\nReadInterval=200\nReadTotalConstant=3000\n"
                         "ReadTotalMultiplier=200\nRTSCTS=0\n");
  Create(path);
  // Connected here means the search has opened the port and is in its probe reads.
  ASSERT_TRUE(PumpUntil([&] { return dm->core().port().Connected(); }, 5000));  // probing now
  // The message thread now hands label steps to the UI thread, which from
  // here on processes no events: it runs the exit sequence directly.
  dm->messages().ShowProgress("Stahování 1 z 3 pakety...");
  dm->messages().ShowError("Chyba stahovania!");
  const auto start = std::chrono::steady_clock::now();
  form->close();  // the exit sequence
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_LT(took, 1500ms);
  EXPECT_FALSE(dm->SearchRunning());
  EXPECT_FALSE(dm->messages().MessagesRunning());
  EXPECT_FALSE(form->isVisible());
  EXPECT_FALSE(box->isVisible());
  // After close every transfer worker's body has returned.
  for (auto* w : {dm->services().readPackets, dm->services().writePackets,
                  dm->services().readProm, dm->services().writeProm})
    EXPECT_FALSE(w->Running());
}

}  // namespace

TEST_F(Dm1Test, ExpertPageShowsTheAdapterLatencyTimerWithAHintAboveOneMs) {
  namespace fs = std::filesystem;
  // sysRoot points into the scratch folder, so latency_timer below stands in for the adapter's
  // file.
  sysRoot = dir.file("sys");
  const fs::path timer = fs::path(sysRoot) / "bus/usb-serial/devices/ttyUSB7/latency_timer";
  fs::create_directories(timer.parent_path());
  auto setTimer = [&](const char* text) { std::ofstream(timer) << text; };
  setTimer("16\n");
  ports.list = {"/dev/ttyUSB7", "/dev/ttyS0"};
  Create(Settings("/dev/ttyUSB7"));
  ASSERT_TRUE(SearchEnded());
  TExpertPage& page = form->expertPage();
  // 16 ms is above 1 ms, so the label and a hint appear, and the hint names the file to write.
  EXPECT_FALSE(page.adapterLatencyLabel()->isHidden());
  EXPECT_EQ(page.adapterLatencyLabel()->text(), "16 ms");
  EXPECT_EQ(page.adapterLatencyLabel()->accessibleName(), "16 ms");
  EXPECT_FALSE(page.adapterLatencyHint()->isHidden());
  EXPECT_TRUE(page.adapterLatencyHint()->text().contains("echo 1 > " + QString::fromStdString(timer.string())));
  const QString shots = qEnvironmentVariable("KR_SCREENSHOT_DIR");
  // A screenshot is saved only when KR_SCREENSHOT_DIR is set.
  if (!shots.isEmpty()) {
    form->pages()->setCurrentIndex(form->pageIndex("Expert"));
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    form->grab().save(shots + "/expert_latency.png");
    form->hide();
  }

  setTimer("1\n");
  // ShowAdapterLatency rereads the file, and at 1 ms the hint hides.
  dm->ShowAdapterLatency();
  EXPECT_EQ(page.adapterLatencyLabel()->text(), "1 ms");
  EXPECT_TRUE(page.adapterLatencyHint()->isHidden());

  // A port without a USB adapter behind it shows no such row.
  page.startPortBox()->setCurrentIndex(page.startPortBox()->findText("/dev/ttyS0"));
  dm->ShowAdapterLatency();
  EXPECT_TRUE(page.adapterLatencyLabel()->isHidden());
  EXPECT_TRUE(page.adapterLatencyCaption()->isHidden());
  EXPECT_TRUE(page.adapterLatencyHint()->isHidden());
}
