// Pictures of the "Texty" sub-pages at the main window's size, for a look by
// eye: written only when KR_SCREENSHOT_DIR names a folder.
#include <gtest/gtest.h>

#include <QDir>
#include <QTabWidget>

#include "editors/page_tabs.h"
#include "editors/text_doklad_page.h"
#include "editors/text_konfiguracia_page.h"
#include "editors/text_ostatne_page.h"
#include "editors/text_uzavierkove_page.h"
#include "support/fake_page_host.h"

namespace {

TEST(TextPagesScreenshot, EachSubPageAtWindowSize) {
  const QString dir = qEnvironmentVariable("KR_SCREENSHOT_DIR");
  if (dir.isEmpty()) GTEST_SKIP() << "set KR_SCREENSHOT_DIR to write the pictures";
  FakePageHost host;
  host.expertMode = qEnvironmentVariableIsSet("KR_SCREENSHOT_EXPERT");
  host.sequenceNames = {QStringLiteral("Tučné písmo"), QStringLiteral("Normálne písmo")};
  host.sequenceTexts = {QStringLiteral("~27~E"), QStringLiteral("~27~F")};
  host.module.fill('E', 0x0C00, std::string(0x25F0 - 0x0C00, '\x03'));  // every memo empty
  std::string closing;
  for (int i = 1; i <= 14; ++i) closing += "Riadok uzavierky " + std::to_string(i) + "\r\n";
  host.module.fill('E', 0x0E00, closing + "\x03");
  host.module.fill('E', 0x1820, std::string("Datum\0", 6));
  // Longer as text than the field's typing limit: shown whole.
  host.module.fill('E', 0x1BF0, std::string("\x1B!\x10\x1B" "E\x01\x1B-\x01SPOLU EUR~\0", 20));
  host.module.fill('E', 0x21F0, std::string("Dakujeme za nakup\r\n\x03", 20));
  host.module.fill('E', 0x25F6, std::string("=\0\0\x28", 4));

  QTabWidget outer;
  auto* texty = new QTabWidget;
  texty->addTab(new TextOstatnePage(host), QStringLiteral("Ostatné"));
  texty->addTab(new TextUzavierkovePage(host), QStringLiteral("Uzávierkové"));
  texty->addTab(new TextDokladPage(host), QStringLiteral("Texty v doklade"));
  texty->addTab(new QWidget, QStringLiteral("Platidla"));
  texty->addTab(new TextKonfiguraciaPage(host), QStringLiteral("Konfigurácia"));
  outer.addTab(new QWidget, QStringLiteral("Konfigurácia"));
  outer.addTab(texty, QStringLiteral("Texty"));
  new PageTabs(&outer);
  new PageTabs(texty);
  outer.resize(1000, 640);  // the window less its status bar and frame
  outer.show();
  outer.setCurrentIndex(1);
  host.EnableLinkControls();
  for (int i : {0, 1, 2, 4}) {
    texty->setCurrentIndex(i);
    const QString name = QStringLiteral("texty_%1.png").arg(i);
    EXPECT_TRUE(outer.grab().save(QDir(dir).filePath(name))) << name.toStdString();
  }
}

}  // namespace
