// "Zaokrúhlenie" against the module simulator.
#include <gtest/gtest.h>

#include <QLineEdit>

#include "support/sim_page_host.h"
#include "editors/rounding_page.h"

TEST(RoundingOnSimulator, ThreeRulesGoAndComeBack) {
  ConfigSimHost host;
  RoundingPage page(host, &host.window);
  // The simulator starts with stored rules, and Reload shows them.
  page.Reload();
  EXPECT_EQ(page.validNumberEdit(1)->text(), "0.0100");
  EXPECT_EQ(page.coefficientEdit(1)->text(), "0.5000");
  EXPECT_EQ(page.validNumberEdit(2)->text(), "0.0500");

  page.validNumberEdit(2)->setText("0.0500");
  page.coefficientEdit(2)->setText("1.0000");
  page.validNumberEdit(3)->setText("0.1000");
  host.session.sim().clearLogs();
  page.Save();
  const std::string sent = host.sentAfter("ESC + z 3");
  EXPECT_NE(sent.find("\x1B+z" "20.0500\r1.0000\r"), std::string::npos);
  // Each rule reaches the simulator as its own command, in order. Rule 3 keeps the coefficient
  // 0.5000 it was read with.
  EXPECT_EQ(host.session.sim().commandLog(),
            (std::vector<std::string>{"ESC + z 1 0.0100 0.5000", "ESC + z 2 0.0500 1.0000",
                                      "ESC + z 3 0.1000 0.5000"}));

  page.coefficientEdit(2)->setText("0.0000");
  // Reload replaces the unsaved edit with the stored value, which shows that rule 2 was saved.
  page.Reload();
  EXPECT_EQ(page.coefficientEdit(2)->text(), "1.0000");
  EXPECT_EQ(page.validNumberEdit(3)->text(), "0.1000");
}
