// "Displej" against the module simulator.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>

#include "support/sim_page_host.h"
#include "editors/display_page.h"

TEST(DisplayOnSimulator, EscapesReachTheModule) {
  ConfigSimHost host;
  DisplayPage page(host, &host.window);
  page.Reload();
  // The simulator's first text is not empty, so a filled field shows the read worked.
  EXPECT_FALSE(page.textEdit(0)->text().isEmpty());

  page.textEdit(0)->setText("~27~A~12~");
  page.readyCheck()->setChecked(false);
  page.Save();
  // Save writes in the background, so the test waits for TransferDone before reading the
  // simulator's memory.
  ASSERT_TRUE(WaitUntil([&] { return host.session.transfer.TransferDone.load(); }));
  EXPECT_EQ(host.memory('E', 0x7D00, 4), "\x1B\x41\x0C\x03");
  // The cleared check box reaches the module as 0.
  EXPECT_EQ(host.memory('E', 0x7D50, 1), std::string(1, '\0'));
}
