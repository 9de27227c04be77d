// A picture of "El. páska" with a demo document's header and text, for a look
// by eye: written only when KR_SCREENSHOT_DIR names a folder.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QTabWidget>

#include "reports/journal_sim_host.h"

TEST(JournalScreenshot, HeaderAndTextAtWindowSize) {
  const QString dir = qEnvironmentVariable("KR_SCREENSHOT_DIR");
  if (dir.isEmpty()) GTEST_SKIP() << "set KR_SCREENSHOT_DIR to write the picture";
  JournalSimHost j;
  j.session.autoRecode = true;
  QTabWidget outer;
  outer.addTab(new QWidget, QStringLiteral("Doklad"));
  outer.addTab(&j.page, QStringLiteral("El. páska"));
  outer.resize(1000, 640);  // the window less its status bar and frame
  outer.show();
  outer.setCurrentIndex(1);
  j.page.showTextCheck()->setChecked(true);
  j.page.PageShown();
  j.page.BtnHdrsBAddClick();
  j.page.BtnHdrsBAddClick();
  EXPECT_TRUE(outer.grab().save(QDir(dir).filePath("journal.png")));
  outer.removeTab(1);
  j.page.setParent(nullptr);
}
