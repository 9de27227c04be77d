// What assistive technology reads on the setup and DPH pages: a label that
// shows a value is named by that value (its caption is the description), so
// a screen reader reads "KR00123", not "Výrobné číslo FM".
#include <gtest/gtest.h>

#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QStringList>

#include "editors/currency_page.h"
#include "editors/vat_page.h"
#include "fiscal/setup_page.h"
#include "support/fake_page_host.h"

namespace {

// Every name in the accessibility tree under a widget, as a tree dump lists them.
void collectNames(QAccessibleInterface* node, QStringList& names, int depth = 0) {
  if (!node || depth > 40) return;
  names << node->text(QAccessible::Name);
  for (int i = 0; i < node->childCount(); ++i) collectNames(node->child(i), names, depth + 1);
}

QStringList accessibleNames(QWidget& root) {
  QStringList names;
  collectNames(QAccessible::queryAccessibleInterface(&root), names);
  return names;
}

TEST(AccessibleValues, SetupAndDphPagesNameTheirValues) {
  FakePageHost host;
  QWidget window;
  host.window = &window;
  SetupPage setup(host, &window);
  setup.fiscalMemorySerialLabel()->setText(QStringLiteral("KR00123"));
  setup.ShowCardSerial(123456);
  setup.ShowIdentity(QStringLiteral("KB5100 v2.14"));
  setup.flashVersionLabel()->setText(QStringLiteral("FLASH 3.07"));
  setup.taxIdLabel()->setText(QStringLiteral("2020123456"));
  window.show();

  const QStringList names = accessibleNames(window);
  for (const QString& value :
       {QStringLiteral("KR00123"), QStringLiteral("SN:123456"), QStringLiteral("KB5100 v2.14"),
        QStringLiteral("FLASH 3.07"), QStringLiteral("2020123456"), setup.clockValueLabel()->text()}) {
    EXPECT_TRUE(names.contains(value)) << value.toStdString();
  }
  EXPECT_FALSE(setup.clockValueLabel()->text().isEmpty());
  // The caption is still there for whoever asks what the value is.
  auto* serial = QAccessible::queryAccessibleInterface(setup.fiscalMemorySerialLabel());
  EXPECT_FALSE(serial->text(QAccessible::Description).isEmpty());

  VatPage vat(host);
  vat.counterLabel()->setText(QStringLiteral("3/30"));
  vat.show();
  EXPECT_TRUE(accessibleNames(vat).contains(QStringLiteral("3/30")));
  EXPECT_EQ(QAccessible::queryAccessibleInterface(vat.counterLabel())->text(QAccessible::Description),
            QStringLiteral("Záznam DPH"));
}

TEST(AccessibleValues, RateFieldReadsAsShown) {
  FakePageHost host;
  CurrencyPage page(host);
  auto* rate = page.findChild<QLineEdit*>(QStringLiteral("Edit_e_euro_kurz"));
  ASSERT_NE(rate, nullptr);
  rate->setText(QStringLiteral("0100.0500"));
  EXPECT_EQ(rate->displayText(), QStringLiteral("0100.0500"));
  EXPECT_EQ(QAccessible::queryAccessibleInterface(rate)->text(QAccessible::Value),
            QStringLiteral("0100.0500"));
}

}  // namespace
