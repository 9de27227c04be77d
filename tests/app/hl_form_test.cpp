/*
 * Tests for the main window THlForm. Each test builds the window from command-line arguments and a
 * DataModuleOptions that points at a scratch settings file, an empty port list and scripted
 * dialogs. The tests check how the arguments choose the caption, the setup and expert modes and
 * the visible tabs, and which lists and values come from the INI file. They also check how
 * registered link controls follow their conditions and the user mode, how FormDetectUi steps
 * called from another thread reach the status panels, which page a reload reaches, and what the
 * connection menu offers.
 */
#include "app/hl_form.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <atomic>
#include <thread>

#include "app/expert_page.h"
#include "app/form_detect_ui.h"
#include "app/message_label.h"
#include "app/qt_ui_thread.h"
#include "app/status_panels.h"
#include "fiscal/setup_page.h"
#include "app_test_support.h"
#include "support/scripted_dialogs.h"

namespace {

// Every tab title in tab order. Each case in ModesDecideCaptionAndPages expects the form to hold
// all fifteen, so a mode only hides tabs and never removes them.
const QStringList kPageOrder = {
    "Konfigurácia", "DPH",    "Hlavička", "Uzávierky",      "Texty", "Doklad",
    "El. páska",    "FLASH",  "Expert",   "Eeprom",         "Displej", "Protokol zmien",
    "Mena",         "Zaokrúhlenie", "Kódovanie"};

// Collects the titles of the tabs that are visible, in tab order, so a comparison with kPageOrder
// minus the hidden titles also checks the order.
QStringList VisiblePages(const THlForm& form) {
  QStringList out;
  for (int i = 0; i < form.pages()->count(); ++i)
    if (form.pages()->isTabVisible(i)) out << form.pages()->tabText(i);
  return out;
}

class HlFormTest : public ::testing::Test {
 protected:
  // The application object has to exist before any THlForm or widget is built in a test.
  void SetUp() override { EnsureKrApp(); }
  ScratchDir dir;
  // A path in the scratch folder that is never written, so the form starts as on a first run with
  // no settings file.
  std::string noFile() const { return dir.file("none.INI"); }
  // The window alone: no ports, no search of its own, dialogs scripted.
  DataModuleOptions alone(const std::string& path) {
    // The options hold pointers to noPorts and dialogs, so these fixture members have to outlive
    // every form a test builds; forms here are test locals and are destroyed first.
    return DataModuleOptions{path, &noPorts, &dialogs, "/sys", false};
  }
  ListedPorts noPorts;
  ScriptedDialogs dialogs;
};

// Arguments are matched exactly and case-sensitively: "/SETUP" and "-setup" leave user mode and
// are left out of the caption. Recognised arguments are appended to the caption in the order
// given. Setup mode shows every tab, and "/expert6100" alone still hides the same four tabs as
// user mode.
TEST_F(HlFormTest, ModesDecideCaptionAndPages) {
  const struct {
    std::vector<std::string> args;
    const char* caption;
    bool setup, expert;
    QStringList hidden;
  } cases[] = {
      {{}, "Vazoza KR5100SK 1.1_beta4", false, false, {"Texty", "El. páska", "FLASH", "Eeprom"}},
      {{"/setup"}, "Vazoza KR5100SK 1.1_beta4 /setup", true, false, {}},
      {{"/SETUP", "-setup"}, "Vazoza KR5100SK 1.1_beta4", false, false,
       {"Texty", "El. páska", "FLASH", "Eeprom"}},
      {{"/setup", "/expert6100"}, "Vazoza KR5100SK 1.1_beta4 /setup /expert6100", true, true, {}},
      {{"/expert6100", "/setup"}, "Vazoza KR5100SK 1.1_beta4 /expert6100 /setup", true, true, {}},
      {{"/expert6100"}, "Vazoza KR5100SK 1.1_beta4 /expert6100", false, true,
       {"Texty", "El. páska", "FLASH", "Eeprom"}},
  };
  for (const auto& c : cases) {
    // A fresh form for each case, so no mode carries over from the case before.
    THlForm form(c.args, alone(noFile()));
    SCOPED_TRACE(c.caption);
    EXPECT_EQ(form.windowTitle(), QString::fromUtf8(c.caption));
    EXPECT_EQ(form.SetupMode(), c.setup);
    EXPECT_EQ(form.ExpertMode(), c.expert);
    QStringList all;
    for (int i = 0; i < form.pages()->count(); ++i) all << form.pages()->tabText(i);
    EXPECT_EQ(all, kPageOrder);
    QStringList expectedVisible = kPageOrder;
    for (const auto& h : c.hidden) expectedVisible.removeAll(h);
    EXPECT_EQ(VisiblePages(form), expectedVisible);
    EXPECT_EQ(form.pages()->currentIndex(), 0);  // "Konfigurácia" on top
    QStringList texty;
    for (int i = 0; i < form.textyPages()->count(); ++i) texty << form.textyPages()->tabText(i);
    EXPECT_EQ(texty, (QStringList{"Ostatné", "Uzávierkové", "Texty v doklade", "Platidla",
                                  "Konfigurácia"}));
    // A new window starts with activation pending, whatever the mode.
    EXPECT_TRUE(form.ActivationPending());
    // Its services exist before any module is found, and say so.
    EXPECT_FALSE(form.services().link->ConnectionState.load());
    EXPECT_FALSE(form.services().owner->ModuleConnected());
  }
}

TEST_F(HlFormTest, ListsAndFreeCellValueComeFromTheSettingsFile) {
  // Entries are numbered (2, 3, 1) but the lists come out holding only the names present, indexed
  // from 0.
  const std::string path = dir.write(
      "s.INI",
      "[Edit]\np_free=255\n[Print_seq]\nprint_seq_name2=Druhá\nprint_seq_str2=~27~E\n"
      "[Logotyp]\nlogotyp_name3=Logo\nlogotyp_path3=/x/logo.bmp\n"
      "[Display_config]\ndisplay_name1=VFD\ninicializacia1=a\nidentifikacia1=b\n"
      "prvy_skok1=c\ndruhy_skok1=d\n");
  THlForm form({}, alone(path));
  EXPECT_EQ(form.FreeCellValue(), 255);
  EXPECT_EQ(form.PrintSequenceNames(), QStringList{"Druhá"});
  EXPECT_EQ(form.PrintSequenceAt(0), "~27~E");
  // Indexes past the end or below zero give an empty string, not an error.
  EXPECT_EQ(form.PrintSequenceAt(1), QString());
  EXPECT_EQ(form.PrintSequenceAt(-1), QString());
  EXPECT_EQ(form.LogotypeNames(), QStringList{"Logo"});
  EXPECT_EQ(form.LogotypeAt(0), "/x/logo.bmp");
  EXPECT_EQ(form.LogotypeAt(1), QString());
  const DisplayConfigLists d = form.DisplayConfigs();
  EXPECT_EQ(d.names, QStringList{"VFD"});
  EXPECT_EQ(d.druhySkok, QStringList{"d"});

  THlForm fresh({}, alone(noFile()));  // first start: no file yet
  EXPECT_EQ(fresh.FreeCellValue(), 0);
  // With no file the name lists still hold one empty entry, while the display config names stay
  // empty and the free cell value is 0.
  EXPECT_EQ(fresh.PrintSequenceNames(), QStringList{""});
  EXPECT_EQ(fresh.LogotypeNames(), QStringList{""});
  EXPECT_TRUE(fresh.DisplayConfigs().names.isEmpty());
}

// Runs once in user mode and once in setup mode. Four buttons cover each kind of registration:
// unconditional, conditional, disabled in user mode, and hidden in user mode with activation
// pending as its condition. They are parented to page widgets, so the form deletes them.
TEST_F(HlFormTest, LinkControlsFollowTheirConditionsAndTheUserMode) {
  for (bool setup : {false, true}) {
    SCOPED_TRACE(setup ? "setup mode" : "user mode");
    THlForm form(setup ? std::vector<std::string>{"/setup"} : std::vector<std::string>{}, alone(noFile()));
    auto* plain = new QPushButton("Načítaj z FM", form.pages()->widget(1));
    auto* never = new QPushButton("Zapíš do FM", form.pages()->widget(1));
    auto* setupOnly = new QPushButton("Zapíš do FM", form.pages()->widget(0));
    auto* hidden = new QPushButton("AKTIVUJ FISKÁL", form.pages()->widget(0));
    bool condition = false;
    form.RegisterLinkControl(plain);
    form.RegisterLinkControl(never, [&] { return condition; });
    form.RegisterLinkControl(setupOnly);
    form.RegisterUserModeControl(setupOnly, UserModeAction::Disable);
    form.RegisterLinkControl(hidden, [&] { return form.ActivationPending(); });
    form.RegisterUserModeControl(hidden, UserModeAction::Hide);
    form.show();
    form.core().linkOwner().SetModuleConnected(true);  // as a search that found the module leaves it

    // Disabling turns off every registered control, whatever its condition, and makes the
    // connection menu unavailable.
    form.DisableLinkControls();
    for (auto* b : {plain, never, setupOnly, hidden}) EXPECT_FALSE(b->isEnabled());
    EXPECT_FALSE(form.statusPanels().menuAvailable());

    // Conditions are evaluated on each call, not at registration: "hidden" is enabled here because
    // activation is still pending.
    form.EnableLinkControls();
    EXPECT_TRUE(plain->isEnabled());
    EXPECT_FALSE(never->isEnabled());
    EXPECT_EQ(setupOnly->isEnabled(), setup);  // ApplyUserMode runs again after enabling
    EXPECT_TRUE(hidden->isEnabled());
    EXPECT_EQ(hidden->isVisible(), setup);
    EXPECT_TRUE(form.statusPanels().menuAvailable());

    // Changing the condition and clearing activation swaps which of "never" and "hidden" is
    // enabled on the next EnableLinkControls call.
    condition = true;
    form.SetActivationPending(false);
    form.EnableLinkControls();
    EXPECT_TRUE(never->isEnabled());
    EXPECT_FALSE(hidden->isEnabled());

    delete plain;  // a page may go away; the registry must cope
    form.DisableLinkControls();
    form.EnableLinkControls();
  }
}

// A CountingPage is inserted at index 0 and made current, so the reload that ShowConnected
// triggers on the page on top can be counted.
TEST_F(HlFormTest, SearchStepsShowTheirTextsFromTheSearchThread) {
  THlForm form({"/setup"}, alone(noFile()));
  QLabel* version = form.setupPage().moduleVersionLabel();
  QLabel* cid = form.setupPage().cardSerialLabel();
  auto* exchange = new QPushButton("Načítaj z FM", form.pages()->widget(0));
  form.RegisterLinkControl(exchange);
  auto* counting = new CountingPage(form);
  form.pages()->insertTab(0, counting, "Counting");
  form.pages()->setCurrentIndex(0);
  // A reference, so the check after ShowConnected sees the current count.
  const int& reloads = counting->reloads;
  int speed = 0;
  QtUiThread ui;
  FormDetectUi detect(form, ui, [&](int baud) { speed = baud; });
  TStatusPanels& panels = form.statusPanels();
  EXPECT_EQ(panels.portText(), "NA");

  // Each step runs on the UI thread while the calling thread waits.
  const auto fromThread = [&](std::function<void()> step) {
    std::atomic<bool> done{false};
    std::thread t([&] {
      step();
      done = true;
    });
    EXPECT_TRUE(PumpUntil([&] { return done.load(); }));
    t.join();
  };

  // The message label is made visible first, so that ShowProbing hiding it can be seen.
  panels.messageLabel()->SetLabelVisible(true);
  fromThread([&] { detect.ShowProbing("/dev/ttyUSB0"); });
  // The probing text uses only the base name of the port, while ShowConnected shows the whole
  // path.
  EXPECT_EQ(panels.panel2Text(), "Vyhľadávám FM na ttyUSB0...");
  // While probing, the menu is unavailable and the registered controls are off.
  EXPECT_FALSE(panels.menuAvailable());
  EXPECT_FALSE(panels.messageLabel()->isVisible());
  EXPECT_FALSE(exchange->isEnabled());

  fromThread([&] { detect.SetSpeed(57600); });
  EXPECT_EQ(speed, 57600);
  fromThread([&] { detect.ShowIdentity("KB5100 v1"); });
  EXPECT_EQ(version->text(), "KB5100 v1");
  fromThread([&] { detect.ShowCardSerial(123456); });
  EXPECT_EQ(cid->text(), "SN:123456");

  form.core().linkOwner().SetModuleConnected(true);  // as the search does before it shows it
  fromThread([&] { detect.ShowConnected("/tmp/run/kr5100-sim.port"); });
  EXPECT_EQ(panels.portText(), "/tmp/run/kr5100-sim.port");  // the whole name
  EXPECT_EQ(panels.panel2Text(), "");
  EXPECT_TRUE(panels.menuAvailable());
  EXPECT_TRUE(exchange->isEnabled());
  // Connecting reloads the page on top exactly once.
  EXPECT_EQ(reloads, 1);

  form.SetLengthText("Dĺžka=12");  // the field length display shares panel 2
  EXPECT_EQ(panels.panel2Text(), "Dĺžka=12");
  form.SetLengthText("");

  // Not found: the menu is available again for a new search, while the link controls stay off.
  fromThread([&] { detect.ShowNotFound(); });
  EXPECT_EQ(panels.panel2Text(), "FM nepripojený");
  EXPECT_EQ(panels.portText(), "NA");
  EXPECT_TRUE(panels.menuAvailable());
  EXPECT_FALSE(exchange->isEnabled());
  form.SetLengthText("Dĺžka=3");
  form.SetLengthText("");
  EXPECT_EQ(panels.panel2Text(), "FM nepripojený");  // clearing restores the connection text

  DetectStartSettings start;
  // StartSettings is also fetched through the UI thread and gives the Expert page's baud index.
  fromThread([&] { start = detect.StartSettings(); });
  EXPECT_EQ(start.baudIndex, form.expertPage().StartSettings().baudIndex);
}

// ReloadVisiblePage reaches the current top page. When "Texty" is on top, it reaches the current
// sub-page of the Texty tabs instead.
TEST_F(HlFormTest, ReloadVisiblePageReachesTheShownPageOrTextySubPage) {
  THlForm form({"/setup"}, alone(noFile()));
  form.show();
  auto* top = new CountingPage(form);
  auto* sub = new CountingPage(form);
  form.pages()->insertTab(0, top, "Top");
  form.textyPages()->insertTab(0, sub, "Sub");
  form.pages()->setCurrentIndex(0);
  form.ReloadVisiblePage();
  EXPECT_EQ(top->reloads, 1);
  form.pages()->setCurrentIndex(form.pageIndex("Uzávierky"));  // a page without a reload action
  form.ReloadVisiblePage();
  // Moving to another tab counts as leaving Top.
  EXPECT_EQ(top->left, 1);
  form.textyPages()->setCurrentIndex(0);
  form.pages()->setCurrentIndex(form.pageIndex("Texty"));
  // Showing "Texty" shows its current sub-page as well.
  EXPECT_EQ(sub->shown, 1);
  form.ReloadVisiblePage();
  EXPECT_EQ(sub->reloads, 1);
  EXPECT_EQ(top->reloads, 1);
}

// The search-all item is the default and is bold. The speed choices form a submenu on the last
// item, and 9600 is checked at start.
TEST_F(HlFormTest, ConnectionMenuOffersItsItemsAndSpeeds) {
  THlForm form({}, alone(noFile()));
  TStatusPanels& panels = form.statusPanels();
  QStringList items;
  for (QAction* a : panels.connectionMenu()->actions()) items << a->text();
  EXPECT_EQ(items, (QStringList{"Hľadaj na všetkých portoch", "Hľadaj na aktuálnom porte",
                                "Odpoj FM", "Komunikačná rýchlosť"}));
  EXPECT_EQ(panels.connectionMenu()->defaultAction(), panels.searchAllAction());
  EXPECT_TRUE(panels.searchAllAction()->font().bold());
  QMenu* speeds = panels.connectionMenu()->actions().back()->menu();
  ASSERT_NE(speeds, nullptr);
  QStringList speedItems;
  for (QAction* a : speeds->actions()) speedItems << a->text();
  EXPECT_EQ(speedItems, (QStringList{"9 600 bps", "57 600 bps", "115 200 bps"}));
  EXPECT_EQ(panels.checkedSpeed(), 9600);

  std::vector<int> asked;
  QObject::connect(&panels, &TStatusPanels::speedRequested, [&](int b) { asked.push_back(b); });
  // Triggering the third speed emits speedRequested with its rate, 115200.
  speeds->actions()[2]->trigger();
  EXPECT_EQ(asked, std::vector<int>{115200});
  panels.CheckSpeed(57600);
  EXPECT_EQ(panels.checkedSpeed(), 57600);

  // The message label starts hidden. The colours are Progress (0,0,128), Error red and Info green.
  EXPECT_EQ(panels.messageLabel()->isVisible(), false);
  panels.messageLabel()->SetLabelColor(MessageColor::Progress);
  EXPECT_EQ(panels.messageLabel()->palette().color(QPalette::WindowText), QColor(0, 0, 128));
  EXPECT_EQ(MessageColorOf(MessageColor::Error), QColor(255, 0, 0));
  EXPECT_EQ(MessageColorOf(MessageColor::Info), QColor(0, 128, 0));
}

}  // namespace
