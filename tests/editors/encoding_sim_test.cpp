// "Kódovanie" against the module simulator.
#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QTableWidget>

#include "support/sim_page_host.h"
#include "editors/encoding_page.h"

TEST(EncodingOnSimulator, CellOfRow44ReachesItsAddress) {
  ConfigSimHost host;
  EncodingPage page(host, &host.window);
  page.Reload();
  // The Latin 2 column starts at 0x0614, so row 44 (grid item 43) is byte 43 of these 128.
  const std::string column = host.memory('E', 0x0614, 128);
  EXPECT_EQ(page.grid()->item(43, EncodingPage::kColLatin2)->text(),
            QString::number(static_cast<uint8_t>(column[43])));

  page.grid()->item(43, EncodingPage::kColLatin2)->setText("174");
  page.Save();
  EXPECT_EQ(host.memory('E', 0x063F, 1), "\xAE");
  // The save changes row 44's byte at 0x063F and leaves the 43 bytes before it as they were read.
  EXPECT_EQ(host.memory('E', 0x0614, 43), column.substr(0, 43));
}
