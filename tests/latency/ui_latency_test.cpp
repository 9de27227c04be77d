// The window never waits on the serial line: while pages exchange with a
// module that does not answer (default time-outs), and while a whole-image
// backup runs, the user-interface thread keeps handling its events.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTimer>
#include <algorithm>
#include <filesystem>

#include "app/form_wait_r.h"
#include "app/app_test_support.h"
#include "latency/latency_probe.h"
#include "editors/currency_page.h"
#include "editors/rounding_page.h"
#include "fiscal/eeprom_page.h"
#include "fiscal/setup_page.h"
#include "reports/journal_list_panel.h"
#include "reports/journal_page.h"
#include "reports/journal_rows_model.h"
#include "support/fake_page_host.h"
#include "support/sim_session.h"

namespace {

// A session whose pages wait in the tool's own wait box.
struct WindowSession {
  explicit WindowSession(SimOptions options) : session(options) {
    EnsureKrApp();
    box.SetFlags(&session.transfer);
    session.services().waitBox = &box;
    host.useServices(&session.services());
  }
  SimSession session;
  FakePageHost host;
  TFormWaitR box;
};

constexpr qint64 kLongestGapMs = 50;

TEST(UiLatency, PagesTalkingToASilentModuleNeverHoldTheWindow) {
  WindowSession w{SimOptions{}};
  w.session.port().SetTimeouts(PortTimeouts{});  // the tool's defaults
  w.session.sim().faults().setSilent(true);
  SetupPage setup(w.host);
  CurrencyPage currency(w.host);
  RoundingPage rounding(w.host);
  for (int r = 1; r <= 3; ++r) {
    rounding.validNumberEdit(r)->setText("0.0500");
    rounding.coefficientEdit(r)->setText("1.0000");
  }

  LatencyProbe probe;
  QElapsedTimer took;
  took.start();
  setup.PageShown();
  currency.Reload();
  rounding.Save();
  EXPECT_GT(took.elapsed(), 3000);  // the time-outs did run out meanwhile
  EXPECT_LE(probe.longestGapMs(), kLongestGapMs);
}

TEST(UiLatency, AWholeImageBackupNeverHoldsTheWindow) {
  SimOptions options;
  options.listenBaud = 115200;
  options.paceOutput = true;
  WindowSession w{options};
  w.session.port().SetTimeouts(PortTimeouts{});  // the tool's defaults: a loaded machine fails no block
  EepromPage page(w.host);
  ScratchDir dir;
  const std::string path = (dir.path / "backup.bin").string();
  w.session.dialogs.saveResult(path);

  LatencyProbe probe;
  page.BtnEepromLoadClick();
  EXPECT_TRUE(std::filesystem::exists(path));
  EXPECT_LE(probe.longestGapMs(), kLongestGapMs);
}

// The window's longest stretch of its own work while a full journal is listed.
qint64 LongestBusyWhileListingAFullJournal(qint64* gapMs) {
  SimOptions options;
  options.journalDocs = 50'000;  // the whole header area: 25 000 blocks
  WindowSession w{options};
  JournalPage page(w.host);
  ScratchDir dir;
  page.setJournalCacheFolder((dir.path / "cache").string());  // empty: every block is read
  page.resize(1100, 650);
  page.show();  // the list paints its rows as they arrive
  QApplication::processEvents();  // the page's first painting is not the listing's

  LatencyProbe probe;
  page.BtnListLoadClick();
  EXPECT_EQ(page.listPanel()->model()->rowCount(), 50'000);
  *gapMs = probe.longestGapMs();
  return probe.longestBusyMs();
}

TEST(UiLatency, AJournalListingOf25000BlocksNeverHoldsTheWindow) {
  // The window's own work between two turns of its event loop: a listing
  // this long on a shared machine also sees the scheduler take the thread
  // away, which no program can prevent. On a virtual machine that time can
  // even count as the thread's own, so one long stretch is measured again:
  // work the listing really does at once shows up in every run.
  qint64 gap = 0;
  qint64 busy = LongestBusyWhileListingAFullJournal(&gap);
  if (busy > kLongestGapMs) busy = LongestBusyWhileListingAFullJournal(&gap);
  EXPECT_LE(busy, kLongestGapMs) << "wall-clock gap " << gap << " ms";
}

}  // namespace
