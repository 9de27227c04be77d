// "Zaokrúhlenie": the reply into six fields, three separate rule writes.
#include <gtest/gtest.h>

#include <QLineEdit>

#include "editors/module_port_fixture.h"
#include "editors/rounding_page.h"
#include "support/fake_page_host.h"

namespace {

class RoundingPageTest : public ::testing::Test {
 protected:
  RoundingPageTest() { host.usePort(line.port); }
  ScriptedModulePort line;
  FakePageHost host;
  RoundingPage page{host};
};

// The reply to ESC ! z carries two length bytes before the text. Its six values fill the rules in
// order, valid number then coefficient.
TEST_F(RoundingPageTest, ReplyFillsTheFieldsInReplyOrder) {
  line.reply("\x1B!z", ScriptedModulePort::framed(
                           "0.0100\r\n1.0000\r\n0.0500\r\n2.0000\r\n0.1000\r\n0.5000\r\n"));
  page.Reload();
  EXPECT_EQ(page.validNumberEdit(1)->text(), "0.0100");
  EXPECT_EQ(page.coefficientEdit(1)->text(), "1.0000");
  EXPECT_EQ(page.validNumberEdit(2)->text(), "0.0500");
  EXPECT_EQ(page.coefficientEdit(2)->text(), "2.0000");
  EXPECT_EQ(page.validNumberEdit(3)->text(), "0.1000");
  EXPECT_EQ(page.coefficientEdit(3)->text(), "0.5000");
  EXPECT_TRUE(host.statusShowed("Stahovanie dokončené"));
}

TEST_F(RoundingPageTest, ShortReplyIsAnErrorAndChangesNothing) {
  // The length bytes announce 0x30 = 48 bytes but only 8 follow, so the read fails and the fields
  // keep their 0.0000.
  line.reply("\x1B!z", std::string("\x00\x30", 2) + "0.0100\r\n");
  page.Reload();
  EXPECT_TRUE(host.statusShowed("Chyba stahovania!"));
  EXPECT_EQ(page.validNumberEdit(1)->text(), "0.0000");

  // Without a connection, Reload sends nothing on the line.
  host.setConnected(false);
  line.peer.ClearReceived();
  page.Reload();
  EXPECT_FALSE(line.peer.WaitReceived(1, std::chrono::milliseconds(100)));
}

TEST_F(RoundingPageTest, SaveSendsTheThreeRulesInOrder) {
  page.validNumberEdit(2)->setText("0.0500");
  page.coefficientEdit(2)->setText("1.0000");
  page.Save();
  // Untouched rules are still sent, as 0.0000, each in its own command. The exact match shows that
  // nothing else was sent.
  const std::string expected = "\x1B+z" "10.0000\r0.0000\r"
                               "\x1B+z" "20.0500\r1.0000\r"
                               "\x1B+z" "30.0000\r0.0000\r";
  EXPECT_TRUE(line.receivedText(expected));
  EXPECT_EQ(line.received(), expected);
  EXPECT_TRUE(host.statusShowed("Zápis v poriadku"));
}

TEST_F(RoundingPageTest, IncompleteFieldOrFailingWriteStops) {
  page.coefficientEdit(3)->setText("1.5");  // "1.5___"
  page.Save();
  EXPECT_TRUE(host.statusShowed("Nesprávny príkaz !"));
  EXPECT_FALSE(line.peer.WaitReceived(1, std::chrono::milliseconds(100)));

  page.coefficientEdit(3)->setText("1.5000");
  line.port.Close();  // the first rule's write fails
  page.Save();
  EXPECT_TRUE(host.statusShowed("! Chyba zápisu !"));
  // The failure stops the save before the success message.
  EXPECT_FALSE(host.label.saw("Zápis v poriadku"));
}

}  // namespace
