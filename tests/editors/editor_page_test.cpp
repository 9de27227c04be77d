// The page pattern: show/leave wiring, the prompt, "Štandartné", the
// length display and the shortcuts.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <fstream>

#include "editors/editor_page.h"
#include "editors/page_tabs.h"
#include "editors/page_widgets.h"
#include "link/link_flags.h"
#include "support/fake_page_host.h"

namespace {

// A page with one field over [0x7D00, 0x7D51): what a real page does, counted.
class ProbePage : public EditorPage {
 public:
  // flagged: edits set the change flag (a page like "DPH" has none).
  explicit ProbePage(PageHost& host, const QString& name, bool withDefaults = true,
                     bool flagged = true)
      : EditorPage(host) {
    setObjectName(name);
    field = MakeLineEdit(QStringLiteral("field"), 15, this);
    reload = MakeButton(QStringLiteral("Načítaj z FM"), QStringLiteral("reload"), this);
    save = MakeButton(QStringLiteral("Zapíš do FM"), QStringLiteral("save"), this);
    defaults = MakeButton(QStringLiteral("Štandartné"), QStringLiteral("defaults"), this);
    auto* box = new QVBoxLayout(this);
    box->addWidget(field);
    box->addWidget(reload);
    box->addWidget(save);
    box->addWidget(defaults);
    setButtons(reload, save, withDefaults ? defaults : nullptr);
    if (flagged) watch(field);
    watchLength(field);
  }
  void Reload() override {
    ++reloads;
    if (!readRange(0x7D00, 0x7D51)) return;
    field->setText(fromDevice(std::string(reinterpret_cast<const char*>(services().eeprom->data()) + 0x7D00)));
    clearChanged();
  }
  void Save() override {
    ++saves;
    if (backgroundWrite) writeInBackground(0x7D00, 0x7D51);
    clearChanged();
  }
  bool backgroundWrite = false;
  QLineEdit* field;
  QPushButton *reload, *save, *defaults;
  int reloads = 0, saves = 0;
};

// The main window's tabs in miniature: "DPH", "Texty" { "Ostatné", "Konfigurácia" }, "Uzávierky".
struct Window {
  explicit Window(FakePageHost& host)
      : dph(new ProbePage(host, "dph")),
        ostatne(new ProbePage(host, "ostatne")),
        konf(new ProbePage(host, "konf")),
        plain(new QWidget) {
    host.window = &window;
    auto* box = new QVBoxLayout(&window);
    box->addWidget(&tabs);
    tabs.addTab(dph, QStringLiteral("DPH"));
    texty = new QTabWidget;
    texty->addTab(ostatne, QStringLiteral("Ostatné"));
    texty->addTab(konf, QStringLiteral("Konfigurácia"));
    tabs.addTab(texty, QStringLiteral("Texty"));
    tabs.addTab(plain, QStringLiteral("Uzávierky"));
    top = new PageTabs(&tabs);
    new PageTabs(texty);
    InstallPageShortcuts(&window, top);
    window.resize(400, 300);
    window.show();
  }
  QWidget window;
  QTabWidget tabs;
  QTabWidget* texty;
  ProbePage *dph, *ostatne, *konf;
  QWidget* plain;
  PageTabs* top;
};

class EditorPageTest : public ::testing::Test {
 protected:
  FakePageHost host;
};

TEST_F(EditorPageTest, ShowingTabsReloadsTheSelectedPageOnly) {
  Window w(host);
  EXPECT_EQ(w.dph->reloads, 0);  // building and showing the window reloads nothing

  w.tabs.setCurrentIndex(1);  // "Texty": its selected sub-page
  EXPECT_EQ(w.ostatne->reloads, 1);
  EXPECT_EQ(w.konf->reloads, 0);
  w.texty->setCurrentIndex(1);  // another sub-page
  EXPECT_EQ(w.konf->reloads, 1);
  EXPECT_EQ(w.top->currentPage(), w.konf);

  w.tabs.setCurrentIndex(2);  // a page outside the pattern
  EXPECT_EQ(w.top->currentPage(), nullptr);
  w.top->ReloadVisiblePage();  // does nothing there
  w.tabs.setCurrentIndex(0);
  EXPECT_EQ(w.dph->reloads, 1);
  w.top->ReloadVisiblePage();
  EXPECT_EQ(w.dph->reloads, 2);
  EXPECT_EQ(w.ostatne->reloads + w.konf->reloads, 2);
}

TEST_F(EditorPageTest, LeavingAChangedPageAsksWhileItIsStillShown) {
  Window w(host);
  w.tabs.setCurrentIndex(1);
  w.ostatne->field->setText(QStringLiteral("edited"));
  ASSERT_TRUE(w.ostatne->changed());

  // Ignore: the switch completes and the flag stays.
  host.dialogs.answer(kIgnore);
  w.tabs.setCurrentIndex(0);
  ASSERT_EQ(host.dialogs.asked().size(), 1u);
  EXPECT_EQ(host.dialogs.asked()[0].text, "Údaje boli zmenené. Uložit?");
  EXPECT_EQ(host.dialogs.asked()[0].icon, DialogIcon::Warning);
  EXPECT_EQ(host.dialogs.asked()[0].buttons, unsigned{kYes | kIgnore});
  EXPECT_EQ(w.tabs.currentIndex(), 0);
  EXPECT_TRUE(w.ostatne->changed());
  EXPECT_EQ(w.ostatne->saves, 0);

  // Back on the page a read that fails keeps the edit, so leaving asks again;
  // Yes saves the changed page before the other page is shown.
  host.module.failAt(0x7C00);
  w.tabs.setCurrentIndex(1);
  EXPECT_EQ(w.ostatne->field->text(), QStringLiteral("edited"));
  host.dialogs.answer(kYes);
  w.tabs.setCurrentIndex(2);
  EXPECT_EQ(host.dialogs.asked().size(), 2u);
  EXPECT_EQ(w.ostatne->saves, 1);
  EXPECT_FALSE(w.ostatne->changed());
  EXPECT_EQ(w.tabs.currentIndex(), 2);
  // Leaving always clears the length display.
  EXPECT_EQ(host.lengthText, QString());
}

TEST_F(EditorPageTest, PromptAppearsBeforeTheSwitchCompletes) {
  Window w(host);
  w.tabs.setCurrentIndex(1);
  w.texty->setCurrentIndex(1);
  w.konf->field->setText(QStringLiteral("x"));
  // The dialog sees the changed sub-page still on top.
  struct Watching : ScriptedDialogs {
    QTabWidget* tabs = nullptr;
    int shownIndex = -1;
    DialogButton message(DialogIcon i, const std::string& c, const std::string& t, unsigned b) override {
      shownIndex = tabs->currentIndex();
      return ScriptedDialogs::message(i, c, t, b);
    }
  } watching;
  watching.tabs = &w.tabs;
  host.services().dialogs = &watching;
  watching.answer(kIgnore);
  w.tabs.setCurrentIndex(0);
  EXPECT_EQ(watching.shownIndex, 1);
  EXPECT_EQ(w.tabs.currentIndex(), 0);
  EXPECT_EQ(w.dph->reloads, 1);
  host.services().dialogs = &host.dialogs;
}

TEST_F(EditorPageTest, NoPromptWhenSaveIsDisabledOrNothingChanged) {
  Window w(host);
  w.tabs.setCurrentIndex(1);
  w.tabs.setCurrentIndex(0);  // unchanged
  w.tabs.setCurrentIndex(1);
  w.ostatne->field->setText(QStringLiteral("x"));
  w.ostatne->save->setEnabled(false);  // e.g. not in ExpertMode
  w.tabs.setCurrentIndex(0);
  EXPECT_TRUE(host.dialogs.asked().empty());
  EXPECT_TRUE(w.ostatne->changed());
}

TEST_F(EditorPageTest, ShortcutsActOnTheShownPageWhenItsButtonIsEnabled) {
  Window w(host);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w.window));
  w.tabs.setCurrentIndex(1);
  const int ostatneBefore = w.ostatne->reloads;
  w.ostatne->field->setFocus();

  QTest::keyClick(w.ostatne->field, Qt::Key_R, Qt::ControlModifier);
  EXPECT_EQ(w.ostatne->reloads, ostatneBefore + 1);
  EXPECT_EQ(w.konf->reloads, 0);
  EXPECT_EQ(w.dph->reloads, 0);

  QTest::keyClick(&w.window, Qt::Key_N, Qt::ControlModifier);
  EXPECT_EQ(w.ostatne->saves, 1);
  EXPECT_EQ(w.dph->saves + w.konf->saves, 0);

  w.ostatne->save->setEnabled(false);
  QTest::keyClick(&w.window, Qt::Key_N, Qt::ControlModifier);
  EXPECT_EQ(w.ostatne->saves, 1);

  // On a page outside the pattern the shortcuts do nothing.
  w.tabs.setCurrentIndex(2);
  QTest::keyClick(&w.window, Qt::Key_R, Qt::ControlModifier);
  EXPECT_EQ(w.dph->reloads + w.konf->reloads, 0);
  EXPECT_FALSE(w.top->trigger(PageShortcut::Reload));
}

TEST_F(EditorPageTest, CtrlDDoesNothingWithoutADefaultsButton) {
  FakePageHost& h = host;
  QTabWidget tabs;
  auto* mena = new ProbePage(h, "mena", /*withDefaults=*/false);
  tabs.addTab(mena, QStringLiteral("Mena"));
  PageTabs top(&tabs);
  tabs.show();
  EXPECT_FALSE(top.trigger(PageShortcut::Defaults));
  EXPECT_EQ(mena->reloads, 0);
  EXPECT_TRUE(top.trigger(PageShortcut::Reload));
  EXPECT_EQ(mena->reloads, 1);
}

TEST_F(EditorPageTest, DefaultsTakeExactlyThePageRangeFromTheFile) {
  QTemporaryDir dir;
  const std::string path = dir.filePath(QStringLiteral("defaults.bin")).toStdString();
  {
    std::vector<char> file(kEepromImageSize, 'f');
    std::copy_n("DEFAULT", 8, file.data() + 0x7D00);
    std::ofstream(path, std::ios::binary).write(file.data(), file.size());
  }
  host.eeprom[0x7CFF] = 'a';
  host.eeprom[0x7D51] = 'b';
  ProbePage page(host, "displej");
  page.show();
  host.dialogs.openResult(path);
  page.defaults->click();
  EXPECT_EQ(page.field->text(), QStringLiteral("DEFAULT"));
  EXPECT_FALSE(page.changed());
  EXPECT_EQ(host.eeprom[0x7D50], 'f');
  EXPECT_EQ(host.eeprom[0x7CFF], 'a');  // outside the range: untouched
  EXPECT_EQ(host.eeprom[0x7D51], 'b');
  EXPECT_TRUE(host.module.reads().empty());  // nothing asked of the module
  EXPECT_FALSE(host.transfer.ReadFromFile.load());
  EXPECT_EQ(host.dialogs.lastRequest().defaultExtension, "bin");

  // The next read goes to the module again.
  page.reload->click();
  EXPECT_EQ(host.module.reads().size(), 1u);
}

TEST_F(EditorPageTest, DefaultsCancelledOrUnconnectedDecodeNothingAndClearTheFlag) {
  ProbePage page(host, "displej");
  page.show();
  page.field->setText(QStringLiteral("kept"));
  host.dialogs.openResult(std::nullopt);  // the user cancels
  page.LoadDefaults();
  EXPECT_EQ(page.field->text(), QStringLiteral("kept"));
  EXPECT_TRUE(page.changed());
  EXPECT_FALSE(host.transfer.ReadFromFile.load());
  EXPECT_TRUE(host.statusShowed("Chyba stahovania!"));

  host.setConnected(false);
  page.LoadDefaults();  // starts no read at all
  EXPECT_EQ(host.dialogs.openAsked(), 1);
  EXPECT_FALSE(host.transfer.ReadFromFile.load());
  host.setConnected(true);
  page.Reload();
  EXPECT_EQ(host.dialogs.openAsked(), 1);
  EXPECT_EQ(host.module.reads().size(), 1u);
}

TEST_F(EditorPageTest, FailedReadDecodesNothingAndKeepsTheFlag) {
  ProbePage page(host, "displej");
  host.module.fill('E', 0x7D00, std::string("MODULE"));
  host.module.failAt(0x7C00);
  page.field->setText(QStringLiteral("mine"));
  page.Reload();
  EXPECT_EQ(page.field->text(), QStringLiteral("mine"));
  EXPECT_TRUE(page.changed());
}

TEST_F(EditorPageTest, LengthDisplayFollowsTheFocusedField) {
  ProbePage page(host, "ostatne");
  page.field->setText(QStringLiteral("abc"));
  EXPECT_EQ(page.field->toolTip(), QStringLiteral("Dĺžka=3"));
  EXPECT_TRUE(host.lengthText.isEmpty());  // not focused: only the tooltip
  page.show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&page));
  page.field->setFocus();
  ASSERT_TRUE(WaitUntil([&] { return host.lengthText == QStringLiteral("Dĺžka=3"); }));
  QTest::keyClick(page.field, Qt::Key_D);
  EXPECT_EQ(host.lengthText, QStringLiteral("Dĺžka=4"));
  page.Leave();
  EXPECT_TRUE(host.lengthText.isEmpty());
}

}  // namespace

namespace {

// Yes on the prompt starts a background write; the page shown meanwhile
// cannot read (nor start a second transfer), and reloads once the write ends.
TEST_F(EditorPageTest, PageShownDuringABackgroundWriteReloadsWhenItEnds) {
  Window w(host);
  w.tabs.setCurrentIndex(1);
  const std::string written = "WRITTEN";
  std::copy(written.begin(), written.end(), host.eeprom.data() + 0x7D00);  // what the write sends
  host.module.holdWrites();
  host.module.clearLog();
  w.ostatne->backgroundWrite = true;
  w.ostatne->field->setText(QStringLiteral("edited"));
  host.dialogs.answer(kYes);
  w.tabs.setCurrentIndex(0);  // Yes -> save; "DPH" is shown while the write runs
  EXPECT_EQ(w.ostatne->saves, 1);
  EXPECT_TRUE(host.module.reads().empty());
  EXPECT_TRUE(w.dph->reloadPending());
  host.module.releaseWrites();
  // The reload's read and what it shows, both (on a loaded machine one may be seen before the other).
  ASSERT_TRUE(WaitUntil(
      [&] { return w.dph->field->text() == QStringLiteral("WRITTEN") && !host.module.reads().empty(); }));
  EXPECT_FALSE(w.dph->reloadPending());
  EXPECT_EQ(w.dph->reloads, 2);
  EXPECT_EQ(host.module.writes(), std::vector<uint32_t>{0x7C00});
  EXPECT_EQ(host.module.reads(), std::vector<uint32_t>{0x7C00});  // after the write
}

TEST_F(EditorPageTest, DeferredReloadNeverOverwritesEdits) {
  Window w(host);
  host.module.holdWrites();
  host.services().writePackets->StartTransfer(0x7C00, 0x7E00);  // a background write holds the link
  w.tabs.setCurrentIndex(1);
  ASSERT_TRUE(w.ostatne->reloadPending());
  w.ostatne->field->setText(QStringLiteral("offline edit"));
  const int reloads = w.ostatne->reloads;
  host.module.releaseWrites();
  ASSERT_TRUE(WaitUntil([&] { return !w.ostatne->reloadPending(); }));
  EXPECT_EQ(w.ostatne->reloads, reloads);
  EXPECT_EQ(w.ostatne->field->text(), QStringLiteral("offline edit"));
}

// A page without a change flag ("DPH", "Mena", ...) still knows the user
// typed since its last read: the reload after the write leaves the edit.
TEST_F(EditorPageTest, DeferredReloadLeavesEditsOfAPageWithoutAFlag) {
  ProbePage page(host, QStringLiteral("mena"), false, /*flagged=*/false);
  page.show();
  host.module.holdWrites();
  host.services().writePackets->StartTransfer(0x7C00, 0x7E00);  // a write holds the link
  page.PageShown();
  ASSERT_TRUE(page.reloadPending());
  QTest::keyClicks(page.field, QStringLiteral("31.5"));
  EXPECT_FALSE(page.changed());
  EXPECT_TRUE(page.editedSinceRead());
  host.module.releaseWrites();
  ASSERT_TRUE(WaitUntil([&] { return !page.reloadPending(); }));
  QCoreApplication::processEvents();  // a reload, had one been posted, runs here
  EXPECT_EQ(page.reloads, 1);
  EXPECT_EQ(page.field->text(), QStringLiteral("31.5"));

  // Unedited, the same page takes the module's values once the link is free.
  page.Reload();
  EXPECT_FALSE(page.editedSinceRead());
  host.module.holdWrites();
  host.services().writePackets->StartTransfer(0x7C00, 0x7E00);
  page.PageShown();
  host.module.releaseWrites();
  ASSERT_TRUE(WaitUntil([&] { return page.reloads == 4; }));
}

// A page offers "Zapíš do FM" only over what it read on this connection,
// from the module or from a file ("Štandartné"); otherwise a failed or
// skipped read followed by a save would write its empty fields.
class GatePage : public EditorPage {
 public:
  explicit GatePage(FakePageHost& host) : EditorPage(host) {
    const PageButtons b = MakePageButtons(host, this, QStringLiteral("reload"), QStringLiteral("save"),
                                          QStringLiteral("defaults"));
    setButtons(b.reload, b.save, b.defaults);
  }
  void Reload() override { readRange(0x7D00, 0x7D51); }
};

TEST_F(EditorPageTest, SaveIsOfferedOnlyAfterAReadOnThisConnection) {
  GatePage page(host);
  host.EnableLinkControls();  // as on a connection
  EXPECT_TRUE(page.reloadButton()->isEnabled());
  EXPECT_FALSE(page.saveButton()->isEnabled());

  host.module.failAt(0x7C00);
  page.Reload();  // a failed read
  EXPECT_FALSE(page.saveButton()->isEnabled());
  EXPECT_FALSE(page.readOnThisConnection());

  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("image.bin"));
  std::ofstream(file.toStdString(), std::ios::binary) << std::string(kEepromImageSize, 'd');
  host.dialogs.openResult(file.toStdString());
  page.LoadDefaults();  // "Štandartné": read from a file
  EXPECT_TRUE(page.saveButton()->isEnabled());

  host.setConnected(false);
  host.setConnected(true);  // a new connection: that read was on the last one
  EXPECT_FALSE(page.saveButton()->isEnabled());
  host.EnableLinkControls();  // the end of another page's write, say
  EXPECT_FALSE(page.saveButton()->isEnabled());
}

}  // namespace
