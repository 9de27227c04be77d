/*
 * Drives SetupPage against a FakePageHost whose module memory the tests fill byte by byte, calling
 * the page's button handlers directly and then checking widget text, host flags and the module's
 * read and write logs. Each test builds a Rig, which wires the mode flags, window and fixed clock
 * into the host before the page exists. The identification tests rely on the order of reads the
 * page makes (identification range, block 0, header range). The save tests snapshot a memory bank
 * and compare it byte by byte after the save, so any stray write fails.
 */
#include "fiscal/setup_page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTimeEdit>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "fiscal/eeprom_page.h"
#include "support/fake_page_host.h"
#include "support/fixed_clock.h"

namespace {

// A fixed instant keeps the clock label predictable: the clock test expects its text to end in
// "15:30:12".
const QDateTime kNow(QDate(2026, 12, 9), QTime(15, 30, 12));

// Declaring page last means it is destroyed first, before the window, clock and host it was built
// with.
struct Rig {
  FakePageHost host;
  QWidget window;
  FixedClock clock{kNow};
  std::unique_ptr<SetupPage> page;
  // The defaults are user mode with setup on; UserModeShowsTheTextBeforeTheTaxCodeReadOnly turns
  // setup off to get read-only fields.
  explicit Rig(bool expert = false, bool setup = true) {
    host.expertMode = expert;
    host.setupMode = setup;
    host.window = &window;
    host.services().clock = &clock;
    page = std::make_unique<SetupPage>(host, &window);
  }
};

// A module with a complete identification.
void FillIdentification(RamModule& m) {
  // The explicit lengths make each std::string hold its trailing NUL, so the terminator is written
  // to memory as well.
  m.fill('E', 416, std::string("VYR-0042\0", 9));
  m.fill('E', 496, std::string("DKP:\0", 5));
  // The literal is split after "\xAA" because a hex escape would otherwise swallow the digits that
  // follow it. Each P record starts with 0xAA, the marker value that the activation cases treat as
  // valid.
  m.fill('P', 4, std::string("\xAA" "2020123456\0", 12));
  m.fill('P', 20, std::string("\xAA" "12345678\0", 10));
  m.fill('P', 36, std::string("\xAA" "SK2020123456\0", 14));
  m.fill('P', 52, std::string("\xAA" "88812345678901234\0", 19));
  // The activation record; its bytes 91 and 92 are the marker and letter that
  // ActivationRecordDecidesLabelPendingAndTaxCodeField overwrites.
  m.fill('P', 84, std::vector<uint8_t>{0xAA, 0x20, 0x09, 0x03, 0x15, 0x10, 0x45, 0xAA, 0x41});
}

TEST(SetupPageIdentification, ShowsTheModulesIdentityTaxNumbersAndActivationDate) {
  Rig r;
  FillIdentification(r.host.module);
  r.page->BtnSetupReloadClick();

  EXPECT_EQ(r.page->serialNumberEdit()->text(), "VYR-0042");
  EXPECT_EQ(r.page->textBeforeTaxCodeEdit()->text(), "DKP:");
  EXPECT_EQ(r.page->registerTaxCodeEdit()->text(), "88812345678901234");
  EXPECT_EQ(r.page->taxIdLabel()->text(), "2020123456");
  EXPECT_EQ(r.page->companyIdLabel()->text(), "12345678");
  EXPECT_EQ(r.page->vatIdLabel()->text(), "SK2020123456");
  EXPECT_EQ(r.page->activationDateEdit()->date(), QDate(2009, 3, 15));
  EXPECT_EQ(r.page->activationTimeEdit()->time(), QTime(10, 45));
  EXPECT_EQ(r.page->activationStateLabel()->text(), "Pamäť je aktivovaná !");
  // A record with marker 0xAA and letter 0x41 leaves nothing pending.
  EXPECT_FALSE(r.host.activationPending);
  // Shown, selectable and copyable; never typed into.
  for (QLineEdit* value : {r.page->serialNumberEdit(), r.page->registerTaxCodeEdit()}) {
    EXPECT_TRUE(value->isEnabled()) << value->objectName().toStdString();
    EXPECT_TRUE(value->isReadOnly()) << value->objectName().toStdString();
  }
  // Accessible names repeat the shown value so a screen reader speaks it.
  EXPECT_EQ(r.page->registerTaxCodeEdit()->accessibleName(), "88812345678901234");
  EXPECT_EQ(r.page->activationTimeEdit()->accessibleName(), "10:45");
  EXPECT_EQ(r.page->activationDateEdit()->accessibleName(), r.page->activationDateEdit()->text());
  // Identification range, then block 0 of the fiscal memory, then the header range.
  const std::vector<uint32_t> reads = r.host.module.reads();
  EXPECT_EQ(reads.front(), 0u);
  // The reads are logged by block address: 10754 / 512 = 21 and 21 × 512 = 10752 = 0x2A00.
  EXPECT_EQ(reads.back(), 0x2A00u);  // [9731, 10755) ends in block 21
}

// Each case sets only the activation marker and letter, and lists the label and pending flag it
// should produce.
TEST(SetupPageIdentification, ActivationRecordDecidesLabelPendingAndTaxCodeField) {
  struct Case {
    uint8_t marker, letter;
    bool expert;
    const char* label;
    bool pending;
  } cases[] = {
      {0xAA, 0x41, false, "Pamäť je aktivovaná !", false},
      {0xAA, 0x41, true, "Pamäť je aktivovaná !", false},
      {0xAA, 0x20, false, "Pamäť nie je aktivovaná!", true},
      {0x00, 0x00, false, "(kept)", true},  // free cell: label untouched
      {0x1A, 0x41, false, "(kept)", true},  // invalid: nothing changes
  };
  // A fresh Rig for each case, so no label text or pending flag carries over from the previous
  // case.
  for (const auto& c : cases) {
    Rig r(c.expert);
    // The sentinel text shows whether the reload touched the label at all.
    r.page->activationStateLabel()->setText("(kept)");
    r.host.module.fill('P', 91, std::vector<uint8_t>{c.marker, c.letter});
    r.page->BtnSetupReloadClick();
    // The marker is streamed as a number so a failure names the case.
    EXPECT_EQ(r.page->activationStateLabel()->text(), QString::fromUtf8(c.label)) << int(c.marker);
    EXPECT_EQ(r.host.activationPending, c.pending) << int(c.marker);
    // The tax code is read-only in every state, never greyed out.
    EXPECT_TRUE(r.page->registerTaxCodeEdit()->isEnabled() && r.page->registerTaxCodeEdit()->isReadOnly()) << int(c.marker);
  }
}

// Before anything is read, and for a module never activated, the activation
// date says so in words, not as some date of its own.
TEST(SetupPageIdentification, NoActivationDateReadsNeaktivovany) {
  Rig r;
  for (QAbstractSpinBox* field : std::initializer_list<QAbstractSpinBox*>{r.page->activationDateEdit(), r.page->activationTimeEdit()}) {
    EXPECT_TRUE(field->isEnabled() && field->isReadOnly()) << field->objectName().toStdString();
    EXPECT_EQ(field->buttonSymbols(), QAbstractSpinBox::NoButtons);
  }
  EXPECT_EQ(r.page->activationDateEdit()->text(), "neaktivovaný");
  EXPECT_EQ(r.page->activationDateEdit()->accessibleName(), "neaktivovaný");
  EXPECT_EQ(r.page->activationTimeEdit()->text(), "—");

  // Nine 0xFF bytes cover the whole record, marker included, so none of the marker values above
  // applies.
  r.host.module.fill('P', 84, std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
  r.page->BtnSetupReloadClick();  // a fresh fiscal memory
  EXPECT_EQ(r.page->activationDateEdit()->text(), "neaktivovaný");
}

// A date that does not decode is no date: the fields say so instead of
// keeping whatever they showed (the PC's clock, another module's date).
TEST(SetupPageIdentification, InvalidRecordsStayEmptyAndABadDateShowsNone) {
  Rig r;
  FillIdentification(r.host.module);
  r.host.module.fill('P', 52, std::vector<uint8_t>{0x1A});  // tax code marked invalid
  r.host.module.fill('P', 4, std::vector<uint8_t>{0x00});   // DIČ never written
  r.host.module.fill('P', 86, std::vector<uint8_t>{0x0A});  // nibble above 9
  // Stale values are planted first, so the test can tell fields that were cleared apart from
  // fields that were left alone.
  r.page->activationDateEdit()->setDate(QDate(2001, 2, 3));
  r.page->activationTimeEdit()->setTime(QTime(4, 5));
  r.page->registerTaxCodeEdit()->setText("old");
  r.page->taxIdLabel()->setText("old");

  r.page->BtnSetupReloadClick();
  EXPECT_EQ(r.page->registerTaxCodeEdit()->text(), "");
  EXPECT_EQ(r.page->taxIdLabel()->text(), "");
  // The company ID record is untouched, so one bad record does not stop the others from decoding.
  EXPECT_EQ(r.page->companyIdLabel()->text(), "12345678");
  EXPECT_EQ(r.page->activationDateEdit()->text(), QString::fromUtf8(kNoActivationDateText));
  EXPECT_EQ(r.page->activationTimeEdit()->text(), QString::fromUtf8(kNoActivationTimeText));
}

TEST(SetupPageIdentification, NothingIsReadWithoutAConnectionOrAfterAFailedRead) {
  Rig r;
  FillIdentification(r.host.module);
  // Without a connection the reload must not touch the module at all; the empty read log proves
  // it.
  r.host.setConnected(false);
  r.page->BtnSetupReloadClick();
  EXPECT_TRUE(r.host.module.reads().empty());
  EXPECT_EQ(r.page->serialNumberEdit()->text(), "");

  r.host.setConnected(true);
  // 0x2800 = 10240 = 20 × 512, block 20, which lies inside the header range that spans blocks 19
  // to 21.
  r.host.module.failAt(0x2800);  // the header range fails: nothing is decoded
  r.page->BtnSetupReloadClick();
  EXPECT_EQ(r.page->serialNumberEdit()->text(), "");
  EXPECT_EQ(r.page->activationStateLabel()->text(), "Pamäť je aktivovaná !");  // decided before that read
}

TEST(SetupPageIdentification, SaveWritesTheTextBeforeTheTaxCodeOnly) {
  Rig r;
  FillIdentification(r.host.module);
  r.page->BtnSetupReloadClick();
  // The snapshot is taken after the reload, so the terminators the reload wrote are in both
  // copies.
  const std::vector<uint8_t> before = r.host.module.memory('E');

  r.page->textBeforeTaxCodeEdit()->setText("DKP č.");
  r.page->BtnSetupSaveClick();
  const std::vector<uint8_t> after = r.host.module.memory('E');
  // Seven bytes, the six characters and a NUL, occupying offsets 496 to 502.
  const std::string expected("DKP \xE8.\0", 7);  // code page 1250, no conversion
  EXPECT_EQ(std::string(after.begin() + 496, after.begin() + 503), expected);
  for (size_t i = 0; i < after.size(); ++i) {
    if (i >= 496 && i < 503) continue;
    if (i == 447 || i == 511) continue;  // terminators the reload forced
    ASSERT_EQ(after[i], before[i]) << "byte " << i;
  }

  // Clearing the log lets the empty write check cover only the second save.
  r.host.module.clearLog();
  // One character that cannot be encoded refuses the whole save: nothing is written, not even the
  // part that could be encoded.
  r.page->textBeforeTaxCodeEdit()->setText(QString::fromUtf8("€ ✓"));  // ✓ has no byte
  r.page->BtnSetupSaveClick();
  EXPECT_TRUE(r.host.module.writes().empty());
  EXPECT_TRUE(r.host.statusShowed("Nesprávny príkaz !"));
}

// Offsets 928 to 936 receive 1, 0, 5, 0, 0, 7, 0, 42, 1, so 930 = 5 and 933 = 7 are values the
// checkboxes do not recognise.
TEST(SetupPageModule, ReadsSwitchesListsAndIdAndLeavesUnknownValuesAlone) {
  Rig r;
  r.host.module.fill('E', 928, std::vector<uint8_t>{1, 0, 5, 0, 0, 7, 0, 42, 1});
  // These checkboxes and the baud index are set beforehand, so the test can see which widgets the
  // reload leaves alone.
  r.page->powerFailTestCheck()->setChecked(true);
  r.page->extendedClosingsCheck()->setChecked(true);
  r.page->baudBox()->setCurrentIndex(2);
  r.page->BtnISetupReloadClick();

  EXPECT_TRUE(r.page->testModeCheck()->isChecked());
  EXPECT_TRUE(r.page->powerFailTestCheck()->isChecked());     // 930 = 5: unchanged
  EXPECT_TRUE(r.page->extendedClosingsCheck()->isChecked());   // 933 = 7: unchanged
  EXPECT_EQ(r.page->baudBox()->currentText(), "57 600");  // 931 = 0
  EXPECT_EQ(r.page->moduleIdBox()->value(), 42);
  EXPECT_EQ(r.page->handshakeBox()->currentText(), "DTR/DSR");
}

TEST(SetupPageModule, SaveChangesExactlyTheChosenBytesAfterTheNotice) {
  Rig r;
  std::vector<uint8_t> block(512);
  // The patterned block fills offsets 512 to 1023, so any byte written by mistake differs from its
  // snapshot.
  for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<uint8_t>(i * 13 + 5);
  // Known starting values for the six bytes the save is expected to change.
  block[928 - 512] = 0, block[930 - 512] = 1, block[931 - 512] = 1, block[933 - 512] = 0;
  block[935 - 512] = 3, block[936 - 512] = 0;
  r.host.module.fill('E', 512, block);
  r.page->BtnISetupReloadClick();
  const std::vector<uint8_t> before = r.host.module.memory('E');

  r.page->testModeCheck()->setChecked(true);
  r.page->powerFailTestCheck()->setChecked(false);
  r.page->baudBox()->setCurrentText("115 200");
  r.page->moduleIdBox()->setValue(255);
  r.page->handshakeBox()->setCurrentText("DTR/DSR");
  r.page->BtnISetupSaveClick();

  // The save must show exactly one notice, and it must offer only OK.
  const auto asked = r.host.dialogs.asked();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].text, "Zmena sa prejaví až po odpojení napájacieho napätia");
  EXPECT_EQ(asked[0].buttons, unsigned{kOk});

  const std::vector<uint8_t> after = r.host.module.memory('E');
  for (size_t i = 0; i < after.size(); ++i) {
    switch (i) {
      // Each expected byte mirrors one widget change above: test mode on, power-fail test off,
      // baud 115 200, module ID 255, DTR/DSR handshake.
      case 928: EXPECT_EQ(after[i], 1); break;
      case 930: EXPECT_EQ(after[i], 0); break;
      case 931: EXPECT_EQ(after[i], 2); break;
      case 933: EXPECT_EQ(after[i], 0); break;
      case 935: EXPECT_EQ(after[i], 255); break;
      case 936: EXPECT_EQ(after[i], 1); break;
      default: ASSERT_EQ(after[i], before[i]) << "byte " << i;
    }
  }
  // A successful write reads the group back.
  EXPECT_EQ(r.host.module.reads().back(), 512u);
}

// A single PageShown call must fill both groups. The EepromPage on the same host must show E byte
// 0 as the master-reset count.
TEST(SetupPage, ShowReadsBothGroupsAndTheMasterResetCounter) {
  Rig r;
  EepromPage eeprom(r.host, &r.window);
  r.host.module.fill('E', 0, std::vector<uint8_t>{255});
  r.host.module.fill('E', 935, std::vector<uint8_t>{17});
  FillIdentification(r.host.module);
  r.page->PageShown();
  EXPECT_EQ(r.page->serialNumberEdit()->text(), "VYR-0042");
  EXPECT_EQ(r.page->moduleIdBox()->value(), 17);
  EXPECT_EQ(eeprom.resetCountLabel()->text(), "255");
}

// The page has no parent window; it takes its time only from the fixed clock set on the host.
TEST(SetupPage, ClockShowsThePcTimeAndTicks) {
  FakePageHost host;
  FixedClock clock{kNow};
  host.services().clock = &clock;
  SetupPage page(host, nullptr);
  EXPECT_TRUE(page.clockValueLabel()->text().endsWith("15:30:12")) << page.clockValueLabel()->text().toStdString();
  // Moving the clock forward one second must reach the label within three seconds, which shows the
  // label updates on a timer and not only at construction.
  clock.set(kNow.addSecs(1));
  EXPECT_TRUE(WaitUntil([&] { return page.clockValueLabel()->text().endsWith("15:30:13"); },
                        std::chrono::seconds(3)));
}

TEST(SetupPage, RegistersLinkAndModeControlsAsTheModesRequire) {
  Rig r;
  // The lambda returns 2 for a control registered to be hidden, 1 for any other registered action,
  // and 0 for one that is not registered.
  auto action = [&](QWidget* w) -> int {
    for (auto& [c, a] : r.host.userModeControls)
      if (c == w) return a == UserModeAction::Hide ? 2 : 1;
    return 0;
  };
  SetupPage& p = *r.page;
  for (QWidget* w : std::initializer_list<QWidget*>{
           p.testModeCheck(), p.powerFailTestCheck(), p.extendedClosingsCheck(),
           p.baudBox(), p.handshakeBox(), p.moduleReloadButton(), p.moduleSaveButton(),
           p.moduleIdBox()})
    EXPECT_EQ(action(w), 1) << w->objectName().toStdString();
  for (QWidget* w : std::initializer_list<QWidget*>{p.aktivujButton(), p.identificationReloadButton(), p.identificationSaveButton()})
    EXPECT_EQ(action(w), 2) << w->objectName().toStdString();
  // Value fields stay read-only rather than greyed out (copyable, read aloud).
  for (QWidget* w : std::initializer_list<QWidget*>{p.serialNumberEdit(), p.registerTaxCodeEdit(), p.textBeforeTaxCodeEdit(),
                                                    p.activationDateEdit(), p.activationTimeEdit()})
    EXPECT_EQ(action(w), 0) << w->objectName().toStdString();

  r.host.activationPending = false;
  r.host.EnableLinkControls();
  EXPECT_TRUE(p.setClockButton()->isEnabled());
  // Link controls alone do not enable the save; the module setup group must have been read first.
  EXPECT_FALSE(p.moduleSaveButton()->isEnabled()) << "the module setup is not read yet";
  p.Reload();
  EXPECT_TRUE(p.moduleSaveButton()->isEnabled());
  // The activation button follows host.activationPending each time the link controls are enabled.
  EXPECT_FALSE(p.aktivujButton()->isEnabled());
  r.host.activationPending = true;
  r.host.EnableLinkControls();
  EXPECT_TRUE(p.aktivujButton()->isEnabled());
  r.host.DisableLinkControls();
  EXPECT_FALSE(p.setClockButton()->isEnabled());

  // Ctrl+R / Ctrl+N belong to the module-setup group.
  EXPECT_EQ(p.shortcutButton(PageShortcut::Reload), p.moduleReloadButton());
  EXPECT_EQ(p.shortcutButton(PageShortcut::Save), p.moduleSaveButton());
  // The page offers no Defaults shortcut.
  EXPECT_EQ(p.shortcutButton(PageShortcut::Defaults), nullptr);
}

// In user mode the identification group has no "Zapíš do FM": its text
// field shows what the module holds and takes no typing.
TEST(SetupPage, UserModeShowsTheTextBeforeTheTaxCodeReadOnly) {
  // Both setup states are run, so the test covers the read-only field and the editable one.
  for (bool setup : {false, true}) {
    Rig r(false, setup);
    FillIdentification(r.host.module);
    r.page->BtnSetupReloadClick();
    QLineEdit* pred = r.page->textBeforeTaxCodeEdit();
    EXPECT_EQ(pred->text(), "DKP:");
    EXPECT_EQ(pred->isReadOnly(), !setup);
    EXPECT_TRUE(pred->isEnabled());
    // The accessible name is set only when the field is read-only; an editable field keeps an
    // empty one.
    EXPECT_EQ(pred->accessibleName(), setup ? QString() : QStringLiteral("DKP:"));
  }
}

// A field that takes no typing must not look like one that does.
TEST(SetupPage, ReadOnlyValuesLookDifferentFromAnEditableField) {
  Rig r;
  r.window.resize(900, 700);
  r.window.show();
  // grab() renders faithfully only once the window is exposed and laid out.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&r.window));
  const auto background = [](QLineEdit* e) {
    // The centre pixel samples the field's background, away from its frame.
    return e->grab().toImage().pixelColor(e->width() / 2, e->height() / 2);
  };
  // With setup on, this field is editable, so its background is the reference colour.
  const QColor editable = background(r.page->textBeforeTaxCodeEdit());
  for (QLineEdit* value : {r.page->serialNumberEdit(), r.page->registerTaxCodeEdit()})
    EXPECT_NE(background(value), editable) << value->objectName().toStdString();
}

}  // namespace
