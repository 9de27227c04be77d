// "Doklad" against the module simulator: what arrives on the wire, byte for
// byte, and what the module made of it.
#include <gtest/gtest.h>

#include <QAbstractSpinBox>
#include <QAccessible>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "support/pumping_wait_box.h"
#include "support/sim_page_host.h"
#include "reports/receipt_page.h"

namespace {

const std::string E = "\x1B";

// Records the third status panel, where the copies loop shows its progress.
class ReceiptSimHost : public ConfigSimHost {
 public:
  void SetLengthText(const QString& text) override { panel.push_back(text.toStdString()); }
  std::vector<std::string> panel;
};

class ReceiptOnSimulator : public ::testing::Test {
 protected:
  void SetUp() override {
    host.session.services().waitBox = &box;
    // Payment 1 pays in "Sk", as in the module of the examples.
    host.session.sim().load('E', {'S', 'k', 0, 0, 0}, 0x1970);
    page.Reload();
    host.session.sim().clearLogs();
  }

  // Clicks the button and returns what went to the module once it closed the receipt.
  std::string send(QPushButton* button, int receipts = 1) {
    button->click();
    EXPECT_TRUE(WaitUntil([&] { return countClosings() >= receipts && !page.printing(); }));
    return sent();
  }
  int countClosings() const {
    int n = 0;
    for (const std::string& line : host.session.sim_.commandLog())
      if (line.rfind("ESC e", 0) == 0) ++n;
    return n;
  }
  std::string sent() const {
    std::string bytes;
    for (const WireEvent& ev : host.session.sim_.wireLog())
      if (ev.direction == WireDirection::ToModule) bytes.append(ev.bytes.begin(), ev.bytes.end());
    return bytes;
  }
  bool showed(const std::string& text) const {
    return WaitUntil([&] { return host.session.label.saw(text); });
  }
  std::vector<std::string> log() const { return host.session.sim_.commandLog(); }

  ReceiptSimHost host;
  // The copies go out behind the wait box; it presses "Zrušiť" when pressWhen says so.
  std::function<bool(int)> pressWhen;
  PumpingWaitBox box{host.session.transfer, [this](int presses) { return pressWhen && pressWhen(presses); }};
  ReceiptPage page{host, &host.window};
};

TEST_F(ReceiptOnSimulator, ShowingThePageReadsRatesAndPaymentLabels) {
  // The demo module has 23, 19, 5, 0, 0 in force after a superseded record.
  const char* rates[] = {" 23%", " 19%", "  5%", "  0%", "  0%"};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(page.vatLabel(i)->text().toStdString(), rates[i]);
    EXPECT_EQ(page.vatLabel(i)->accessibleName(), page.vatLabel(i)->text());
  }
  EXPECT_EQ(page.currencyLabel(0)->text(), "Sk");
  EXPECT_EQ(page.currencyLabel(8)->text(), "CZK");
  EXPECT_EQ(page.currencyLabel(12)->text(), "");
  // The module keeps the names in code page 852: shown right while recoding is on.
  host.session.autoRecode = true;
  page.Reload();
  EXPECT_EQ(page.currencyLabel(2)->toolTip(), QString::fromUtf8("Stravné lístky"));
  EXPECT_EQ(page.currencyLabel(2)->accessibleDescription(), page.currencyLabel(2)->toolTip());
}

TEST_F(ReceiptOnSimulator, ChliebReceiptArrivesByteForByte) {
  page.itemEdit(0)->setText("Chlieb");
  page.priceEdit(0)->setText("1.20");
  page.paymentEdit(0)->setText("1.20");
  EXPECT_EQ(send(page.printButton()),
            E + "b" + "Chlieb" + std::string(16, ' ') + E + "1" + "      1.20 EUR\r\n" + E + "k" +
                std::string(10, ' ') + "1.20 EUR\r\n" + E + "P1" + std::string(9, ' ') + "1.20 Sk\r\n" + E + "e");
  EXPECT_EQ(log(), (std::vector<std::string>{"ESC b", "ESC 1 Chlieb 1.20 EUR", "ESC k 1.20 EUR",
                                             "ESC P 1 1.20 Sk", "ESC e"}));
  EXPECT_TRUE(showed("Doklad vytláčený OK"));
  EXPECT_EQ(page.sumLabel()->text(), "1.20");
}

TEST_F(ReceiptOnSimulator, ItemLinesByLevelAndKind) {
  struct Case {
    int row;
    std::string text, price;
    int kind;
    std::string wire, parsed;
  } cases[] = {
      {3, "Zlava", "-2.50", 1, "Zlava" + std::string(17, ' ') + E + "8B     -2.50 EUR\r\n",
       "ESC 8 B Zlava -2.50 EUR"},
      {4, "Voda", "0.80", -1, "Voda" + std::string(18, ' ') + E + "0      0.80 EUR\r\n", "ESC 0 Voda 0.80 EUR"},
      {0, std::string(30, 'x'), "2", -1, std::string(30, 'x') + E + "1      2.00 EUR\r\n",
       "ESC 1 " + std::string(30, 'x') + " 2.00 EUR"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.parsed);
    for (int i = 0; i < 5; ++i) page.priceEdit(i)->clear();
    page.itemEdit(c.row)->setText(QString::fromStdString(c.text));
    page.priceEdit(c.row)->setText(QString::fromStdString(c.price));
    page.EditPriceExit(c.row);
    if (c.kind >= 0) page.kindBox(c.row)->setCurrentIndex(c.kind);
    host.session.sim().clearLogs();
    const std::string wire = send(page.printButton());
    EXPECT_EQ(wire.substr(0, 2 + c.wire.size()), E + "b" + c.wire);
    ASSERT_GE(log().size(), 2u);
    EXPECT_EQ(log()[1], c.parsed);
  }
}

TEST_F(ReceiptOnSimulator, DepositAndEmptyReceipt) {
  page.paymentEdit(9)->setText("100");
  page.EditPaimExit(9);
  ASSERT_TRUE(page.depositButton()->isEnabled());
  EXPECT_EQ(send(page.depositButton()), E + "V" + E + "P:" + "       100.00" + "USD" + "\r\n" + E + "e");
  EXPECT_EQ(log(), (std::vector<std::string>{"ESC V", "ESC P 10 100.00 USD", "ESC e"}));

  page.paymentEdit(9)->clear();
  host.session.sim().clearLogs();
  EXPECT_EQ(send(page.printButton()), E + "b" + E + "k" + "          0.00 EUR\r\n" + E + "e");
  EXPECT_EQ(log(), (std::vector<std::string>{"ESC b", "ESC k 0.00 EUR", "ESC e"}));
}

TEST_F(ReceiptOnSimulator, CopiesSendTheStringAgainAndShowTheirProgress) {
  page.itemEdit(1)->setText("Rozok");
  page.priceEdit(1)->setText("0.15");
  page.copiesEdit()->setText("3");
  const std::string wire = send(page.printButton(), 3);
  const std::string one =
      E + "b" + "Rozok" + std::string(17, ' ') + E + "2" + "      0.15 EUR\r\n" + E + "k" + "          0.15 EUR\r\n" + E + "e";
  EXPECT_EQ(wire, one + one + one);
  EXPECT_EQ(host.panel, (std::vector<std::string>{"Print 1 from 3 bills...", "Print 2 from 3 bills...",
                                                  "Print 3 from 3 bills...", ""}));
  EXPECT_TRUE(box.offeredCancel);  // the window waits behind the box, which offers "Zrušiť"
  EXPECT_TRUE(WaitUntil([&] { return host.session.link.ConnectionState.load(); }));
  EXPECT_TRUE(showed("Doklad vytláčený OK"));
}

// Assistive technology sets the count through the control's value: what it
// sets is what the field shows and what is printed.
TEST_F(ReceiptOnSimulator, TheCopiesSetThroughAccessibilityArePrinted) {
  auto* upDown = page.findChild<QAbstractSpinBox*>("UpDown3");
  ASSERT_NE(upDown, nullptr);
  QAccessibleInterface* a = QAccessible::queryAccessibleInterface(upDown);
  ASSERT_NE(a, nullptr);
  QAccessibleValueInterface* value = a->valueInterface();
  ASSERT_NE(value, nullptr);
  EXPECT_EQ(value->currentValue().toInt(), 1);
  EXPECT_EQ(value->minimumValue().toInt(), 1);
  EXPECT_EQ(value->maximumValue().toInt(), 100);
  value->setCurrentValue(2);
  EXPECT_EQ(page.copiesEdit()->text(), "2");
  page.copiesEdit()->setText("7");
  EXPECT_EQ(value->currentValue().toInt(), 7);
  page.copiesEdit()->setText("dva");
  EXPECT_FALSE(value->currentValue().isValid());  // no count shown, none told

  value->setCurrentValue(2);
  page.itemEdit(0)->setText("Chlieb");
  page.priceEdit(0)->setText("1.20");
  send(page.printButton(), 2);
  EXPECT_EQ(countClosings(), 2);
}

TEST_F(ReceiptOnSimulator, SlovakItemTextsGoInCodePage852WhileRecoding) {
  host.session.autoRecode = true;
  page.itemEdit(0)->setText(QString::fromUtf8("Čučoriedky"));
  page.priceEdit(0)->setText("2");
  const std::string wire = send(page.printButton());
  EXPECT_EQ(wire.substr(0, 12), E + "b" + "\xAC" + "u\x9Foriedky");
}

TEST_F(ReceiptOnSimulator, BadFieldsSendNothing) {
  page.priceEdit(0)->setText("3.456");
  page.EditPriceExit(0);
  EXPECT_EQ(page.priceEdit(0)->text(), "3.46");
  EXPECT_EQ(page.sumLabel()->text(), "3.46");

  page.priceEdit(1)->setText("dva");
  page.EditPriceExit(1);
  EXPECT_EQ(page.priceEdit(1)->text(), "dva");
  EXPECT_EQ(page.sumLabel()->text(), "3.46");
  EXPECT_TRUE(showed("Nesprávny príkaz !"));

  page.printButton()->click();  // the bad price stops the composer
  page.priceEdit(1)->clear();
  page.copiesEdit()->setText("0");
  page.printButton()->click();  // a copies count out of range
  EXPECT_TRUE(WaitUntil([&] { return host.session.label.saw("Chyba tlače dokladu"); }));
  EXPECT_TRUE(sent().empty());
  EXPECT_EQ(host.session.controls.disabled.load(), 0);
}

}  // namespace

namespace {

// "Zrušiť" lets the copy being written end whole and starts no other.
TEST_F(ReceiptOnSimulator, ZrusitEndsTheCopiesAfterAWholeCopy) {
  // Long enough copies that 100 of them fill the line for a while.
  for (int i = 0; i < 5; ++i) {
    page.itemEdit(i)->setText(QString(64, QChar(0x61 + i)));
    page.priceEdit(i)->setText("1");
  }
  page.copiesEdit()->setText("100");
  // The module stops reading, so the copies wait on the line: pressed then,
  // the module reads again, and the copy being written ends whole.
  host.session.sim().stop();
  bool resumed = false;
  pressWhen = [&](int presses) {
    if (presses == 0) return !host.panel.empty();
    if (!resumed) {
      resumed = true;
      host.session.sim().start();
    }
    return false;
  };
  page.printButton()->click();
  // The line may have had room for the copy, so the job can end before the
  // box polls again: the module reads what waits on the line in any case.
  host.session.sim().start();

  EXPECT_EQ(box.presses, 1);
  EXPECT_FALSE(page.printing());
  ASSERT_TRUE(showed("Tlač zrušená (odoslané kópie: ")) << ::testing::PrintToString(host.session.label.texts());
  int written = -1;
  for (const std::string& t : host.session.label.texts())
    if (t.rfind("Tlač zrušená", 0) == 0) written = std::stoi(t.substr(t.find(": ") + 2));
  EXPECT_GE(written, 1);
  EXPECT_LT(written, 100);
  // Only whole copies went out: the module closed each receipt it began.
  auto items = [&] {
    int n = 0;
    for (const std::string& line : log())
      if (line.rfind("ESC 0", 0) == 0) ++n;  // the last item of each copy
    return n;
  };
  EXPECT_TRUE(WaitUntil([&] { return countClosings() == written; }));
  EXPECT_EQ(items(), written);
  EXPECT_FALSE(host.session.label.saw("Doklad vytláčený OK"));
}

// The module stops reading: the line fills up and the copy being written
// cannot end. A second press stops it at once.
TEST_F(ReceiptOnSimulator, ASecondZrusitStopsAStuckCopyAtOnce) {
  page.itemEdit(0)->setText(QString(4000, QChar(0x78)));  // 100 copies overflow the line
  page.priceEdit(0)->setText("1");
  page.copiesEdit()->setText("100");
  host.session.sim().stop();
  // The first press waits until the line is full: no new copy has begun for
  // a while. Pressed earlier, a slow machine still has room on the line for
  // the copy being written, and that copy ends whole on the first press.
  std::chrono::steady_clock::time_point first, lastGrowth = std::chrono::steady_clock::now();
  std::size_t seen = 0;
  pressWhen = [&](int presses) {
    const auto now = std::chrono::steady_clock::now();
    if (host.panel.size() != seen) {
      seen = host.panel.size();
      lastGrowth = now;
    }
    if (presses == 0 && seen >= 2 && now - lastGrowth > std::chrono::milliseconds(300)) {
      first = now;
      return true;
    }
    return presses == 1 && now - first > std::chrono::milliseconds(300);
  };
  page.printButton()->click();

  EXPECT_EQ(box.presses, 2);  // the first press alone did not end it
  EXPECT_LT(box.doneAt - box.pressedAt, std::chrono::milliseconds(1000));
  EXPECT_LT(host.panel.size(), 100u);
  EXPECT_FALSE(page.printing());
  EXPECT_TRUE(showed("Tlač zrušená"));
  EXPECT_FALSE(host.session.label.saw("Doklad vytláčený OK"));
  EXPECT_FALSE(host.session.label.saw("Chyba tlače dokladu"));
}

}  // namespace
