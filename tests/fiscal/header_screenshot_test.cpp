// Pictures of "Hlavička" and of the setup page with its logotype group at the
// main window's size, for a look by eye: written only when KR_SCREENSHOT_DIR
// names a folder.
#include <gtest/gtest.h>

#include <QDir>
#include <QTabWidget>

#include "editors/page_tabs.h"
#include "fiscal/header_page.h"
#include "fiscal/logotype_group.h"
#include "fiscal/setup_page.h"
#include "support/fake_page_host.h"

namespace {

TEST(HeaderScreenshot, HeaderAndSetupPagesAtWindowSize) {
  const QString dir = qEnvironmentVariable("KR_SCREENSHOT_DIR");
  if (dir.isEmpty()) GTEST_SKIP() << "set KR_SCREENSHOT_DIR to write the pictures";
  EnsureTestApp();
  FakePageHost host;
  host.sequenceNames = {QStringLiteral("Dvojitá výška"), QStringLiteral("Normálne písmo")};
  host.sequenceTexts = {QStringLiteral("~27~!~16~"), QStringLiteral("~27~!~0~")};
  host.logotypeNames = {QStringLiteral("Predajňa Lipa")};
  host.logotypePaths = {QStringLiteral("/home/servis/logotypy/lipa.bin")};
  host.module.fill('P', 512, std::string("\xAA\x1B!\x10POTRAVINY U LIPY\r\nHlavna 12\r\n811 01 Bratislava\r\n\x03"));
  host.module.fill('E', 9712, std::string("=\0\0\x28", 4));
  host.module.fill('E', 9731, std::string("Otvorene Po-Pi 7-18\r\nwww.lipa.sk\r\n\x03"));
  host.module.fill('E', 13315, std::string("\x01", 1));
  host.module.fill('E', 31951, std::string("\0\x02\x1B@\x03", 5));

  QTabWidget outer;
  auto* setup = new SetupPage(host);
  AddLogotypeGroup(host, *setup);
  outer.addTab(setup, QStringLiteral("Konfigurácia"));
  outer.addTab(new QWidget, QStringLiteral("DPH"));
  outer.addTab(new HeaderPage(host), QStringLiteral("Hlavička"));
  new PageTabs(&outer);
  outer.resize(1000, 640);  // the window less its status bar and frame
  outer.show();
  host.EnableLinkControls();
  outer.setCurrentIndex(2);
  EXPECT_TRUE(outer.grab().save(QDir(dir).filePath(QStringLiteral("hlavicka.png"))));
  outer.setCurrentIndex(0);
  EXPECT_TRUE(outer.grab().save(QDir(dir).filePath(QStringLiteral("konfiguracia.png"))));
}

}  // namespace
