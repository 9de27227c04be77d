// The window's view of the port: why a port cannot be used, a line that hangs
// up, and the port list of the "Expert" page with stable names.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <filesystem>
#include <memory>

#include "app/dm1.h"
#include "app/expert_page.h"
#include "app/form_wait_r.h"
#include "app/hl_form.h"
#include "service/ini_profile.h"
#include "app/status_panels.h"

#include "app_test_support.h"
#include "link/port_problem.h"
#include "support/refused_port.h"
#include "support/pty_peer.h"
#include "link/wire_trace.h"
#include "support/scripted_dialogs.h"

namespace {

namespace fs = std::filesystem;

// ports() returns the list set by the test. choices() takes the base class choices and appends the
// stable-name links after them, so a single link lands at index 2 after two plain ports.
class ChoiceEnumerator : public PortEnumerator {
 public:
  std::vector<std::string> list;
  std::vector<PortChoice> links;
  std::vector<std::string> ports() override { return list; }
  std::vector<PortChoice> choices() override {
    std::vector<PortChoice> out = PortEnumerator::choices();
    out.insert(out.end(), links.begin(), links.end());
    return out;
  }
};

// A peer byte handler that answers with an identity string once the byte 0x1B is followed by 'i'.
// The previous byte is kept per thread across calls.
void AnswerIdentity(PtyPeer& peer, uint8_t byte) {
  static thread_local uint8_t previous = 0;
  if (previous == 0x1B && byte == 'i') peer.Send(std::string_view("KB5100 v2"));
  previous = byte;
}

class PortStatusTest : public ::testing::Test {
 protected:
  void SetUp() override { EnsureKrApp(); }
  // Also called by hand at the end of each loop pass, so the next Create starts from a fresh
  // window; resetting an empty pointer does nothing.
  void TearDown() override {
    form.reset();  // with its data module and wait box
  }

  // Writes kr5100sk.INI with the port timings, both handshakes off, AutoDetect=0 and the given
  // port at 9600, and returns its path. A second call overwrites the same file.
  std::string Settings(const std::string& port) {
    return dir.write("kr5100sk.INI",
                     "[Port]\nReadInterval=50\nReadTotalConstant=100\nReadTotalMultiplier=10\n"
                     "WriteTotalMultiplier=10\nWriteTotalConstant=200\nDSRDTR=0\nRTSCTS=0\n"
                     "[Start]\nAutoDetect=0\nPort=" + port + "\nBaudRate=9600\n");
  }
  void Create(const std::string& path) {
    // Always setup mode. box and dm point into the form and are left dangling after form.reset()
    // until the next Create.
    form = std::make_unique<THlForm>(std::vector<std::string>{"/setup"}, DataModuleOptions{path, &ports, &dialogs});
    box = &form->waitBox();
    dm = &form->dataModule();
  }
  // Connected means the connection flag is set and the search has ended, so later checks do not
  // race the search thread.
  bool Connected() {
    return PumpUntil([&] { return dm->linkFlags().ConnectionState.load() && !dm->SearchRunning(); });
  }
  QStringList MenuTexts() {
    QStringList texts;
    for (QAction* a : form->statusPanels().connectionMenu()->actions())
      if (!a->isSeparator()) texts << a->text() + (a->isEnabled() ? "" : " (disabled)");
    return texts;
  }

  ScratchDir dir;
  ChoiceEnumerator ports;
  ScriptedDialogs dialogs;
  std::unique_ptr<THlForm> form;
  TFormWaitR* box = nullptr;  // the window's
  TDM1* dm = nullptr;         // the window's
};

TEST_F(PortStatusTest, APortThatRefusesTheUserIsToldInTheTooltipAndTheConnectionMenu) {
  // One pass with the port held by another program and one without permission. Each pass builds
  // its own peer and window.
  for (const bool busy : {false, true}) {
    SCOPED_TRACE(busy ? "held by another program" : "no permission");
    PtyPeer peer;
    ports.list = {peer.Path()};
    Create(Settings(peer.Path()));
    ASSERT_TRUE(PumpUntil([&] { return !dm->SearchRunning(); }));
    dm->Disconnect();  // the silent port stays open after the start-up search

    RefusedPort refused(peer.Path(), busy);  // the search starts without access
    ASSERT_TRUE(refused.InPlace());
    form->statusPanels().searchCurrentAction()->trigger();  // "Hľadaj na aktuálnom porte"
    ASSERT_TRUE(PumpUntil([&] { return !dm->SearchRunning(); }));
    refused.Release();

    const std::string group = DeviceGroup(peer.Path());  // "tty" where pseudo-terminals have it
    // A refused permission names the device group, except when the group is empty or "root".
    const QString text = QString::fromStdString(
        "Port " + peer.Path() +
        (busy ? ": používa ho iný program"
              : ": prístup odmietnutý" +
                    (group.empty() || group == "root" ? std::string() : " (skupina " + group + ")")));
    TStatusPanels& panels = form->statusPanels();
    EXPECT_EQ(panels.panel2Text(), "FM nepripojený");
    // The same text appears once in each place: the panel's problem list, the connection panel
    // tooltip, and the first, disabled, menu item.
    EXPECT_EQ(panels.portProblems(), QStringList{text});
    EXPECT_EQ(panels.findChild<QLabel*>("ConnectionPanel")->toolTip(), text);
    EXPECT_EQ(MenuTexts().first(), text + " (disabled)");
    EXPECT_EQ(MenuTexts().count(text + " (disabled)"), 1);
    // Tears the window down before the peer goes out of scope.
    TearDown();
  }
}

// The configured port is never created and the enumerator lists nothing.
TEST_F(PortStatusTest, APortThatDoesNotExistIsNamedAfterTheStartUpSearch) {
  const std::string nope = dir.file("ttyNOPE");
  ports.list = {};
  Create(Settings(nope));
  ASSERT_TRUE(PumpUntil([&] { return !dm->SearchRunning(); }));
  const QString text = QString::fromStdString("Port " + nope + " neexistuje");
  TStatusPanels& panels = form->statusPanels();
  EXPECT_EQ(panels.panel2Text(), "FM nepripojený");
  EXPECT_EQ(panels.portProblems(), QStringList{text});
  EXPECT_EQ(panels.findChild<QLabel*>("ConnectionPanel")->toolTip(), text);
  EXPECT_EQ(MenuTexts().first(), text + " (disabled)");
  // The missing port is not in the Expert page's list, so nothing is selected (-1).
  EXPECT_EQ(form->expertPage().startPortBox()->currentIndex(), -1);
}

TEST_F(PortStatusTest, AHungUpLineMeansNotConnectedUntilTheModuleIsFoundAgain) {
  // The configured port is a stable name (as /dev/serial/by-id gives) for the adapter.
  const std::string link = dir.file("adapter");
  // Reads the configured port through a symlink, so the name survives the peer being replaced.
  auto peer = std::make_unique<PtyPeer>(AnswerIdentity);
  fs::create_symlink(peer->Path(), link);
  ports.list = {};
  Create(Settings(link));
  ASSERT_TRUE(Connected());
  TStatusPanels& panels = form->statusPanels();
  EXPECT_NE(panels.portText(), "NA");
  EXPECT_EQ(form->expertPage().StartSettings().port, link);  // kept, not dropped

  peer.reset();  // the adapter is pulled out
  // Waits until the hang-up is noticed. After that the flag is off, the port is closed, the port
  // panel shows "NA", and the menu stays available for a new search.
  ASSERT_TRUE(PumpUntil([&] { return panels.panel2Text() == "FM nepripojený"; }));
  EXPECT_FALSE(dm->linkFlags().ConnectionState.load());
  EXPECT_FALSE(dm->core().port().Connected());
  EXPECT_EQ(panels.portText(), "NA");
  EXPECT_EQ(panels.portProblems(), QStringList{QString::fromStdString("Port " + link + ": spojenie prerušené")});
  EXPECT_TRUE(panels.menuAvailable());

  // Plugged in again under the same name: "Hľadaj na aktuálnom porte" finds it.
  PtyPeer back(AnswerIdentity);
  // The symlink is pointed at the new peer, and the search uses the configured name. After it, the
  // problems are cleared and panel 2 is empty.
  fs::remove(link);
  fs::create_symlink(back.Path(), link);
  panels.searchCurrentAction()->trigger();
  ASSERT_TRUE(Connected());
  EXPECT_TRUE(dm->core().port().Connected());
  EXPECT_TRUE(panels.portProblems().isEmpty());
  EXPECT_EQ(panels.panel2Text(), "");
}

// The stable name is listed as a link to /dev/ttyUSB1.
TEST_F(PortStatusTest, TheExpertPageOffersStableNamesAndStoresThePath) {
  const std::string byId = "/dev/serial/by-id/usb-FTDI_FT232R_A1-if00-port0";
  ports.list = {"/dev/ttyUSB0", "/dev/ttyUSB1"};
  ports.links = {{byId, "/dev/ttyUSB1"}};
  const std::string path = Settings(byId);
  Create(path);
  ASSERT_TRUE(PumpUntil([&] { return !dm->SearchRunning(); }));
  TExpertPage& page = form->expertPage();
  ASSERT_EQ(page.startPortBox()->count(), 3);
  // A link is shown as "name → target" and is selected because it is the configured port.
  // StartSettings returns the link name, not its target.
  EXPECT_EQ(page.startPortBox()->itemText(2), QString::fromStdString(byId) + " → /dev/ttyUSB1");
  EXPECT_EQ(page.startPortBox()->currentIndex(), 2);
  EXPECT_EQ(page.StartSettings().port, byId);

  // Saving writes the chosen entry's path: the plain port for index 0, and the link name, not the
  // resolved device, for index 2.
  page.startPortBox()->setCurrentIndex(0);
  page.saveButton()->click();
  IniProfile ini;
  ASSERT_TRUE(ini.Load(path));
  EXPECT_EQ(ini.ReadString("Start", "Port", "?"), "/dev/ttyUSB0");
  page.startPortBox()->setCurrentIndex(2);
  page.saveButton()->click();
  ASSERT_TRUE(ini.Load(path));
  EXPECT_EQ(ini.ReadString("Start", "Port", "?"), byId);
}

TEST_F(PortStatusTest, TheWireTraceIsOffUntilTheExpertPageOrTheVariableAsksForIt) {
  // XDG_STATE_HOME is pointed into the scratch folder and restored at the end, so the default
  // trace file lands under state/kr5100sk.
  const QByteArray oldState = qgetenv("XDG_STATE_HOME");
  qputenv("XDG_STATE_HOME", QByteArray::fromStdString(dir.file("state")));
  qunsetenv("KR5100SK_TRACE");
  ports.list = {};
  const std::string path = Settings("/dev/kr5100-no-such-port");  // an older file: no [Trace]
  Create(path);
  ASSERT_TRUE(PumpUntil([&] { return !dm->SearchRunning(); }));
  TExpertPage& page = form->expertPage();
  const std::string traceFile = dir.file("state") + "/kr5100sk/kr5100sk-trace.log";
  EXPECT_EQ(dm->core().port().GetWireTrace(), nullptr);
  EXPECT_FALSE(page.wireTraceCheck()->isChecked());
  EXPECT_EQ(page.wireTraceFileLabel()->text().toStdString(), traceFile);

  // Checking the box and saving writes WireTrace=1 and starts a trace into the default file,
  // creating it.
  page.wireTraceCheck()->setChecked(true);
  page.saveButton()->click();
  IniProfile ini;
  ASSERT_TRUE(ini.Load(path));
  EXPECT_EQ(ini.ReadString("Trace", "WireTrace", "?"), "1");
  ASSERT_NE(dm->core().port().GetWireTrace(), nullptr);
  EXPECT_EQ(dm->core().port().GetWireTrace()->path(), traceFile);
  EXPECT_TRUE(std::filesystem::exists(traceFile));

  // Unchecking and saving stops the trace.
  page.wireTraceCheck()->setChecked(false);
  page.saveButton()->click();
  EXPECT_EQ(dm->core().port().GetWireTrace(), nullptr);

  // The variable switches it on, into its own file, whatever the page says.
  qputenv("KR5100SK_TRACE", QByteArray::fromStdString(dir.file("env.log")));
  // The variable is read on LoadSettings and unset right after. The trace then goes to its file,
  // while the page's box stays unchecked.
  dm->LoadSettings();
  qunsetenv("KR5100SK_TRACE");
  ASSERT_NE(dm->core().port().GetWireTrace(), nullptr);
  EXPECT_EQ(dm->core().port().GetWireTrace()->path(), dir.file("env.log"));
  EXPECT_FALSE(page.wireTraceCheck()->isChecked());
  if (oldState.isNull()) qunsetenv("XDG_STATE_HOME"); else qputenv("XDG_STATE_HOME", oldState);
}

// For a look by eye: written only when KR_SCREENSHOT_DIR names a folder.
TEST_F(PortStatusTest, Screenshot) {
  const QString shots = qEnvironmentVariable("KR_SCREENSHOT_DIR");
  // Skipped unless the variable names a folder, so normal runs write no files.
  if (shots.isEmpty()) GTEST_SKIP() << "set KR_SCREENSHOT_DIR to write the pictures";
  ports.list = {"/dev/ttyS0", "/dev/ttyUSB0"};
  ports.links = {{"/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0", "/dev/ttyUSB0"}};
  Create(Settings(ports.links[0].path));
  ASSERT_TRUE(PumpUntil([&] { return !dm->SearchRunning(); }));
  // Fed straight to the window, so the picture shows a problem line without any real port.
  form->ShowPortProblems({"Port /dev/ttyUSB0: prístup odmietnutý (skupina dialout)"});
  form->pages()->setCurrentIndex(form->pageIndex("Expert"));
  form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
  form->grab().save(shots + "/expert_ports.png");
  QMenu* menu = form->statusPanels().connectionMenu();
  // The menu is popped up and must be exposed before it can be grabbed.
  menu->popup(form->mapToGlobal(QPoint(200, 500)));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
  menu->grab().save(shots + "/connection_menu.png");
  menu->hide();
}

}  // namespace
