// "DPH" against the module simulator.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTreeWidget>

#include "support/sim_page_host.h"
#include "editors/vat_page.h"

TEST(VatOnSimulator, CounterOfTheRecordInForce) {
  ConfigSimHost host;
  std::vector<uint8_t> records(180, 0);
  const uint8_t three[18] = {0x1A, 19, 9, 0, 0, 0, 0x1A, 20, 10, 0, 0, 0, 0xAA, 23, 19, 5, 0, 0};
  std::copy(std::begin(three), std::end(three), records.begin());
  host.session.sim().load('P', records, 3072);
  VatPage page(host, &host.window);
  page.Reload();
  EXPECT_EQ(page.counterLabel()->text(), "3/30");
  EXPECT_EQ(page.rateEdit(2)->displayText(), " 19%");

  host.session.sim().load('P', std::vector<uint8_t>(180, 0), 3072);
  page.Reload();
  EXPECT_EQ(page.counterLabel()->text(), "0/30");
  EXPECT_EQ(page.rateEdit(1)->displayText(), "  0%");
}

TEST(VatOnSimulator, NewRatesAndLevelAreRecordedByTheModule) {
  ConfigSimHost host;
  VatPage page(host, &host.window);
  page.Reload();  // demo memory: the second record in force, two logged changes
  EXPECT_EQ(page.counterLabel()->text(), "2/30");
  EXPECT_EQ(page.changeLog()->topLevelItemCount(), 2);

  page.rateEdit(1)->setText(" 20%");
  page.rateEdit(2)->setText(" 10%");
  page.rateEdit(3)->setText("  0%");
  host.session.dialogs.answer(kYes);
  host.session.sim().clearLogs();
  page.Save();
  EXPECT_NE(host.sentAfter("ESC + d").find("\x1B+d" "20\r10\r0\r0\r0\r0\r"), std::string::npos);
  // The reload after the save shows what the module recorded.
  EXPECT_EQ(page.counterLabel()->text(), "3/30");
  EXPECT_EQ(page.rateEdit(1)->displayText(), " 20%");
  EXPECT_EQ(page.changeLog()->topLevelItemCount(), 3);

  page.levelRadio(3)->setChecked(true);
  page.SaveRoundingLevel();
  EXPECT_EQ(host.memory('E', 0x0407, 1), std::string("\x02"));
  EXPECT_TRUE(page.levelRadio(3)->isChecked());
}

// A rate above 100 % is refused before the question; Enter alone on the
// question (its default is No) sends nothing either: no record is spent.
TEST(VatOnSimulator, NoRecordIsSpentOnARateOutOfRangeOrOnEnterAlone) {
  ConfigSimHost host;
  VatPage page(host, &host.window);
  page.Reload();
  const std::string before = host.memory('P', 3072, 180);
  page.rateEdit(1)->setText("300%");
  host.session.sim().clearLogs();
  page.Save();
  page.rateEdit(1)->setText(" 23%");
  page.Save();  // unanswered
  const auto asked = host.session.dialogs.asked();
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[0].text, "Sadzba v poli DPH1 musí byť od 0 do 100 %.");
  EXPECT_NE(asked[1].text.find("Zostáva 28 z 30 záznamov."), std::string::npos);
  for (const std::string& line : host.session.sim().commandLog()) EXPECT_NE(line.rfind("ESC + d", 0), 0u) << line;
  EXPECT_EQ(host.memory('P', 3072, 180), before);
}
