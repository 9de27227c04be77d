// "Platidla" against the module simulator.
#include <gtest/gtest.h>

#include <QLineEdit>

#include "support/sim_page_host.h"
#include "editors/payments_page.h"

TEST(PaymentsOnSimulator, ReadEditWriteAndTheChangeNotice) {
  ConfigSimHost host;
  host.session.autoRecode = true;  // the module stores its texts in code page 852
  PaymentsPage page(host, &host.window);
  page.Reload();
  // With recoding on, the simulator's stored bytes come back as Unicode text.
  EXPECT_EQ(page.payEdit(1)->text(), QStringLiteral("Hotovosť"));
  EXPECT_EQ(page.currencyEdit(1)->text(), "EUR");

  page.payEdit(6)->setText(QStringLiteral("Stravné"));
  page.currencyEdit(6)->setText("CZK");
  host.session.sim().clearLogs();
  page.Save();
  EXPECT_FALSE(page.changed());
  EXPECT_EQ(host.memory('E', 0x19C0 + 5 * 32, 8), std::string("Stravn\x82\0", 8));  // é in 852
  // Currency slot 6 starts at 0x1970 + 5 * 5 = 0x1989.
  EXPECT_EQ(host.memory('E', 0x1970 + 5 * 5, 4), std::string("CZK\0", 4));
  // The change notice follows the write of the range.
  EXPECT_NE(host.sentAfter("ESC l").find("\x1BlPlatidla\r"), std::string::npos);
}
