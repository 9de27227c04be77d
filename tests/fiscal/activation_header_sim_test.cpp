// The "Hlavička" page and the "Fiskálny LOGOTYP" group fill a fresh fiscal
// memory; "AKTIVUJ FISKÁL" then finds what they wrote and activates it.
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fiscal/header_page.h"
#include "fiscal/logotype_group.h"
#include "fiscal/setup_page.h"
#include "support/fake_page_host.h"
#include "support/fixed_clock.h"
#include "support/scratch_files.h"
#include "support/sim_session.h"

namespace {

// Uses a module that was never activated, with the clock fixed at 2026-04-03 09:05 so the written
// activation stamp is known in advance.
TEST(ActivationAfterHeaderPage, WhatTheHeaderPageWroteIsWhatGetsActivated) {
  EnsureTestApp();
  SimOptions fresh;
  fresh.activated = false;
  SimSession session(fresh);
  FixedClock clock{QDateTime(QDate(2026, 4, 3), QTime(9, 5))};
  session.services().clock = &clock;
  FakePageHost host;
  host.useServices(&session.services());
  ScratchDir dir{"kr-activation-header"};

  SetupPage setup(host);
  setup.confirmActivation = [](const QString&, const QString&) { return true; };
  // With no logotype written yet, activation stops at a box about the logotype and writes nothing.
  setup.BtnAktivujClick();  // nothing to activate yet
  ASSERT_FALSE(session.dialogs.asked().empty());
  EXPECT_EQ(session.dialogs.asked().back().text, "Prosim vyplnte najprv logotyp!");

  LogotypeGroup logotype(host);
  WriteFileBytes(dir.path("logotyp.bin"), std::vector<uint8_t>{0x01, 0x02, 0x03});
  logotype.logotypePathEdit()->setText(QString::fromStdString(dir.path("logotyp.bin")));
  // Each queued answer goes to the next box asked, in the order queued.
  session.dialogs.answer(kYes);  // "Zapísať logotyp do fiskálnej pamäte?"
  logotype.BtnSaveLogotypClick();
  HeaderPage header(host);
  header.PageShown();
  header.fiscalMemo()->setPlainText(QStringLiteral("~27~!~16~SHOP\nUlica 5"));
  session.dialogs.answer(kYes);  // "Zapísať hlavičku do fiskálnej pamäte?"
  header.BtnSave_p_headClick();

  QString shownHeader;
  setup.confirmActivation = [&](const QString&, const QString& h) {
    shownHeader = h;
    return true;
  };
  // Answers for the activation's two questions and then its password, consumed in that order.
  session.dialogs.answer(kYes);
  session.dialogs.answer(kYes);
  session.dialogs.passwordResult("PW5719RT");
  setup.BtnAktivujClick();

  // The header offered for confirmation is the header page's text, read back with its ~27~ and
  // ~16~ escapes unchanged.
  EXPECT_EQ(shownHeader, "~27~!~16~SHOP\nUlica 5");
  const std::vector<uint8_t> p = session.sim().dump('P');
  // Bytes 84 to 92 hold the 0xAA marker, the fixed clock's minute as packed BCD 20 26 04 03 09 05,
  // then 0xAA and 0x41.
  EXPECT_EQ(std::vector<uint8_t>(p.begin() + 84, p.begin() + 93),
            (std::vector<uint8_t>{0xAA, 0x20, 0x26, 0x04, 0x03, 0x09, 0x05, 0xAA, 0x41}));
  EXPECT_EQ(setup.activationStateLabel()->text(), "Pamäť je aktivovaná !");
}

}  // namespace
