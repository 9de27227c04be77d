// "AKTIVUJ FISKÁL" against the module simulator: a fresh fiscal memory, the
// real port and workers, the module's own block 0.
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimeEdit>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "fiscal/setup_page.h"
#include "link/wire_trace.h"
#include "module_core.h"
#include "support/fake_page_host.h"
#include "support/fixed_clock.h"
#include "support/scratch_files.h"
#include "support/sim_page_host.h"
#include "support/traced_wire.h"
#include "transfer/prom_record_write.h"

namespace {

const QDateTime kActivationTime(QDate(2026, 4, 3), QTime(9, 5, 41));
const std::string kPasswordBytes = "\x1b#PW5719RT\r\n";
const char* const kNotActivated = "Pamäť nie je aktivovaná!";

// The set-up page's host on the simulator, with the clock the activation takes its date from.
class ActivationHost : public SimPageHost {
 public:
  explicit ActivationHost(SimOptions options) : SimPageHost(options) { session.services().clock = &clock; }
  FixedClock clock{kActivationTime};
};

// A fresh fiscal memory (identity and tax code only) given a header and a
// logotype, as the "Hlavička" page leaves it; the activation's dialog is
// answered by the test.
SimOptions FreshModule() {
  SimOptions o;
  o.activated = false;
  return o;
}

std::vector<uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

struct Rig {
  explicit Rig(SimOptions options = FreshModule()) : host(options) {
    if (!options.activated) {
      sim().load('P', Bytes("\xAA" "POTRAVINY U LIPY\r\nHlavna 12\r\n\x03"), 512);
      sim().load('P', Bytes(std::string("\xAA\x00\x03\x01\x02\x03", 6)), 2048);
    }
    page.confirmActivation = [this](const QString& taxCode, const QString& header) {
      ++confirmations;
      shownTaxCode = taxCode;
      shownHeader = header;
      return confirm;
    };
  }
  // Yes to both warnings and the right password, unless told otherwise.
  void answers(std::vector<DialogButton> buttons = {kYes, kYes},
               std::optional<std::string> password = std::string("PW5719RT")) {
    for (DialogButton b : buttons) dialogs().answer(b);
    dialogs().passwordResult(std::move(password));
  }

  ModuleSimulator& sim() { return host.session.sim(); }
  ScriptedDialogs& dialogs() { return host.session.dialogs; }
  std::vector<uint8_t> prom(size_t at, size_t n) {
    const std::vector<uint8_t> p = sim().dump('P');
    return {p.begin() + static_cast<long>(at), p.begin() + static_cast<long>(at + n)};
  }
  std::vector<std::string> texts() {
    std::vector<std::string> t;
    for (const auto& a : dialogs().asked()) t.push_back(a.text);
    return t;
  }
  // How often the password went over the line, byte for byte.
  int passwordsSent() {
    std::string wire;
    for (const WireEvent& e : sim().wireLog())
      if (e.direction == WireDirection::ToModule) wire.append(e.bytes.begin(), e.bytes.end());
    int n = 0;
    for (size_t at = wire.find(kPasswordBytes); at != std::string::npos; at = wire.find(kPasswordBytes, at + 1)) ++n;
    return n;
  }
  int blockWrites() {
    const auto log = sim().commandLog();
    return static_cast<int>(std::count_if(log.begin(), log.end(),
                                          [](const std::string& l) { return l.rfind("ESC S", 0) == 0; }));
  }

  ActivationHost host;
  SetupPage page{host, &host.window};
  bool confirm = true;
  int confirmations = 0;
  QString shownTaxCode, shownHeader;
};

const char* const kWarning =
    "! ! ! Pozor ! ! !\nPo aktivácii nebude možné prepísať DKP!\nSkutečne chcete proviesť túto aktiváciu?";
const char* const kClockQuestion =
    "Dátum a čas aktivácie bude nastavený podľa času vášho počítača!\nJe váš čas v poriadku ?";
const std::string kVerifyFailed = std::string(kPromVerifyFailedText) + "\n" + kPromMarkedInvalidText;

TEST(Activation, ActivatesWithThePcMinuteAndAVerifiedWrite) {
  Rig r;
  r.answers();
  const std::vector<uint8_t> identity = r.prom(0, 84);
  r.page.BtnAktivujClick();

  EXPECT_EQ(r.prom(84, 9), (std::vector<uint8_t>{0xAA, 0x20, 0x26, 0x04, 0x03, 0x09, 0x05, 0xAA, 0x41}));
  EXPECT_EQ(r.prom(0, 84), identity);  // the module's records went back as they were
  EXPECT_EQ(r.passwordsSent(), 1);
  EXPECT_EQ(r.blockWrites(), 1);
  EXPECT_EQ(r.page.activationStateLabel()->text(), "Pamäť je aktivovaná !");
  EXPECT_FALSE(r.page.aktivujButton()->isEnabled());
  // The tax code stays readable and copyable, and cannot be typed into.
  EXPECT_TRUE(r.page.registerTaxCodeEdit()->isEnabled());
  EXPECT_TRUE(r.page.registerTaxCodeEdit()->isReadOnly());
  EXPECT_FALSE(r.host.pending);
  EXPECT_EQ(r.page.activationDateEdit()->date(), QDate(2026, 4, 3));
  EXPECT_EQ(r.page.activationTimeEdit()->time(), QTime(9, 5));

  EXPECT_EQ(r.confirmations, 1);
  EXPECT_EQ(r.shownTaxCode, "88812345678901234");
  EXPECT_EQ(r.shownHeader, "POTRAVINY U LIPY\nHlavna 12");
  EXPECT_EQ(r.texts(), (std::vector<std::string>{kWarning, kClockQuestion}));
  for (const auto& a : r.dialogs().asked()) {
    EXPECT_EQ(a.icon, DialogIcon::Warning);
    EXPECT_EQ(a.buttons, unsigned{kYes | kNo});
  }
  EXPECT_NE(r.sim().changeLog().find("Aktivacia fiskalnej pamate"), std::string::npos);
}

// The service password goes to the trace as its length; what a person sees never holds it.
TEST(Activation, TheTraceAndTheTextsKeepThePasswordSecret) {
  ScratchDir dir("kr-activation-trace");
  Rig r;
  r.answers();
  r.host.session.port().SetWireTrace(std::make_shared<WireTrace>(dir.path("trace.log")));
  r.page.BtnAktivujClick();
  r.host.session.port().SetWireTrace(nullptr);
  ASSERT_EQ(r.passwordsSent(), 1);

  const std::string trace = ReadFileText(dir.path("trace.log"));
  EXPECT_NE(trace.find(" 1B 23 <heslo: 8 bajtov> 0D 0A"), std::string::npos) << trace;
  EXPECT_EQ(trace.find("PW5719RT"), std::string::npos);
  EXPECT_EQ(trace.find(HexOf("PW5719RT")), std::string::npos);
  std::string seen;
  for (const std::string& t : r.texts()) seen += t;
  for (const std::string& t : r.host.session.label.texts()) seen += t;
  EXPECT_EQ(seen.find("PW5719RT"), std::string::npos) << seen;
}

TEST(Activation, EachRefusalSaysWhyAndSendsNothing) {
  struct Case {
    const char* name;
    std::function<void(Rig&)> arrange;
    const char* message;  // the last text shown; null for none
    unsigned buttons;
  };
  const std::vector<Case> cases = {
      {"no serial number", [](Rig& r) { r.sim().load('E', std::vector<uint8_t>(32, 0), 416); r.answers(); },
       "Prosím vyplňte najskôr vyrobné čislo!", kCancel},
      {"free logotype", [](Rig& r) { r.sim().load('P', std::vector<uint8_t>(6, 0), 2048); r.answers(); },
       "Prosim vyplnte najprv logotyp!", kCancel},
      {"empty tax code", [](Rig& r) { r.sim().load('P', std::vector<uint8_t>{0xAA, 0}, 52); r.answers(); },
       "Prosím vyplnte najskôr DKP !", kCancel},
      {"free tax code", [](Rig& r) { r.sim().load('P', std::vector<uint8_t>(31, 0), 52); r.answers(); },
       "Prosím vyplnte najskôr DKP !", kCancel},
      {"two-character header", [](Rig& r) { r.sim().load('P', Bytes("\xAA" "AB\x03"), 512); r.answers(); },
       "Prosím vyplnte najskôr hlavičku dokladu!", kCancel},
      {"free header", [](Rig& r) { r.sim().load('P', std::vector<uint8_t>(4, 0), 512); r.answers(); },
       "Prosím vyplnte najskôr hlavičku dokladu!", kCancel},
      // Spent or empty records would activate the register for good without them.
      {"spent logotype", [](Rig& r) { r.sim().load('P', std::vector<uint8_t>{0x1A}, 2048); r.answers(); },
       "Prosim vyplnte najprv logotyp!\nZáznam vo fiskálnej pamäti nie je platný.", kCancel},
      {"empty logotype", [](Rig& r) { r.sim().load('P', std::vector<uint8_t>{0xAA, 0, 0}, 2048); r.answers(); },
       "Prosim vyplnte najprv logotyp!\nZáznam vo fiskálnej pamäti nie je platný.", kCancel},
      {"spent tax code", [](Rig& r) { r.sim().load('P', std::vector<uint8_t>{0x1A}, 52); r.answers(); },
       "Prosím vyplnte najskôr DKP !\nZáznam vo fiskálnej pamäti nie je platný.", kCancel},
      {"spent header", [](Rig& r) { r.sim().load('P', std::vector<uint8_t>{0x1A}, 512); r.answers(); },
       "Prosím vyplnte najskôr hlavičku dokladu!\nZáznam vo fiskálnej pamäti nie je platný.", kCancel},
      {"Cancel", [](Rig& r) { r.confirm = false; r.answers(); }, nullptr, 0},
      {"first No", [](Rig& r) { r.answers({kNo}); }, kWarning, kYes | kNo},
      {"second No", [](Rig& r) { r.answers({kYes, kNo}); }, kClockQuestion, kYes | kNo},
      {"lower-case password", [](Rig& r) { r.answers({kYes, kYes}, "pw5719rt"); }, "Nesprávne zadané heslo !",
       kCancel},
      {"password dialog closed", [](Rig& r) { r.answers({kYes, kYes}, std::nullopt); }, kClockQuestion,
       kYes | kNo},
  };
  for (const Case& c : cases) {
    Rig r;
    c.arrange(r);
    const std::vector<uint8_t> before = r.sim().dump('P');
    r.page.BtnAktivujClick();
    const auto asked = r.dialogs().asked();
    if (c.message) {
      ASSERT_FALSE(asked.empty()) << c.name;
      EXPECT_EQ(asked.back().text, c.message) << c.name;
      EXPECT_EQ(asked.back().buttons, c.buttons) << c.name;
    } else {
      EXPECT_TRUE(asked.empty()) << c.name;
    }
    EXPECT_EQ(r.passwordsSent(), 0) << c.name;
    EXPECT_EQ(r.blockWrites(), 0) << c.name;
    EXPECT_EQ(r.sim().dump('P'), before) << c.name;
    EXPECT_EQ(r.page.activationStateLabel()->text(), kNotActivated) << c.name;
  }
}

TEST(Activation, AValidDateStaysAndAnActivatedMemoryIsNotWritten) {
  {
    Rig r;
    r.host.expert = true;
    r.sim().load('P', std::vector<uint8_t>{0xAA, 0x20, 0x09, 0x03, 0x15, 0x10, 0x45}, 84);
    r.answers();
    r.page.BtnAktivujClick();
    EXPECT_TRUE(r.page.registerTaxCodeEdit()->isEnabled());  // the expert keeps the tax-code field
    EXPECT_TRUE(r.page.registerTaxCodeEdit()->isReadOnly());
    EXPECT_EQ(r.prom(84, 9), (std::vector<uint8_t>{0xAA, 0x20, 0x09, 0x03, 0x15, 0x10, 0x45, 0xAA, 0x41}));
    EXPECT_EQ(r.page.activationDateEdit()->date(), QDate(2009, 3, 15));  // the reload shows what the module holds
    EXPECT_EQ(r.page.activationStateLabel()->text(), "Pamäť je aktivovaná !");
  }
  {
    Rig r(SimOptions{});  // the demo module is activated
    r.answers();
    const std::vector<uint8_t> before = r.sim().dump('P');
    r.page.BtnAktivujClick();
    EXPECT_EQ(r.blockWrites(), 0);
    EXPECT_EQ(r.sim().dump('P'), before);
    EXPECT_EQ(r.page.activationStateLabel()->text(), "Pamäť je aktivovaná !");
    EXPECT_FALSE(r.page.aktivujButton()->isEnabled());
  }
}

// The date goes out in the same block as the activation: a date byte that
// does not stick fails the verification like the activation byte would, and
// the page shows the date as the memory holds it, not the PC's.
TEST(Activation, TheVerificationCoversTheDateAndThePageShowsWhatTheMemoryHolds) {
  Rig r;
  r.sim().faults().corruptPromByte(86);  // the year within the century
  r.answers();
  r.page.BtnAktivujClick();

  EXPECT_EQ(r.prom(91, 1), std::vector<uint8_t>{0x1A});  // spent for good, and said
  EXPECT_EQ(r.blockWrites(), 2);  // the activation, then the spent marker
  ASSERT_FALSE(r.dialogs().asked().empty());
  EXPECT_EQ(r.dialogs().asked().back().text, kVerifyFailed);
  EXPECT_EQ(r.dialogs().asked().back().icon, DialogIcon::Error);
  EXPECT_EQ(r.passwordsSent(), 1);
  EXPECT_EQ(r.page.activationStateLabel()->text(), kNotActivated);
  // The date record reads back with its wrong year: no PC date is shown for it.
  EXPECT_NE(r.page.activationDateEdit()->date(), QDate(2026, 4, 3));
}

TEST(Activation, ARecordThatDoesNotReadBackIsSpentAndNoRetryIsOffered) {
  Rig r;
  r.sim().faults().dropPromWrites(1);
  r.answers();
  r.page.BtnAktivujClick();

  EXPECT_EQ(r.prom(91, 1), std::vector<uint8_t>{0x1A});
  EXPECT_EQ(r.blockWrites(), 2);  // the activation (dropped), then the spent marker
  EXPECT_EQ(r.texts(), (std::vector<std::string>{kWarning, kClockQuestion, kVerifyFailed}));
  EXPECT_EQ(r.passwordsSent(), 1);
  EXPECT_EQ(r.page.activationStateLabel()->text(), kNotActivated);
  EXPECT_EQ(r.page.activationDateEdit()->text(), QString::fromUtf8(kNoActivationDateText));
}

// A block write that fails leaves the record free: the retry can work and is
// offered, No by default; Enter alone sends nothing more.
TEST(Activation, AFailedWriteLeavesTheRecordFreeAndOffersTheRetry) {
  Rig r;
  r.answers();
  r.sim().faults().nakWriteBlocks(1000);  // every block write refused after its retries
  r.page.BtnAktivujClick();
  r.sim().faults().clear();

  EXPECT_EQ(r.passwordsSent(), 1);
  EXPECT_EQ(r.prom(84, 9), std::vector<uint8_t>(9, 0));
  const auto asked = r.dialogs().asked();
  ASSERT_FALSE(asked.empty());
  EXPECT_EQ(asked.back().text, std::string(kPromStillFreeText) + "\n" + kPromRetryFreeQuestion);
  EXPECT_EQ(asked.back().buttons, kYes | kNo | DefaultIs(kNo));
  EXPECT_EQ(r.page.activationStateLabel()->text(), kNotActivated);
  EXPECT_EQ(r.page.activationDateEdit()->text(), QString::fromUtf8(kNoActivationDateText));
}

}  // namespace
