/*
 * Tests FlashTerminal without any port. Appended bytes appear as characters, and CR, LF and CR LF
 * each become a single line break, even when split across chunks. The first popup action clears
 * the view. Typed keys leave through the typed signal and are echoed, but only while the view is
 * enabled. The view is black with white fixed-width text, shows both scroll bars and does not
 * wrap.
 */
#include "firmware/flash_terminal.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>

#include "support/fake_page_host.h"
#include "support/fixed_width.h"

namespace {

TEST(FlashTerminal, ShowsBytesAsCharactersWithOneBreakPerLineEnd) {
  EnsureTestApp();
  FlashTerminal t;
  t.appendBytes("BOOT KB5100\r");
  t.appendBytes("\nOK\n\x1b[2J");  // CR LF across two chunks is one break; no escape handling
  t.appendBytes("\r\r");
  EXPECT_EQ(t.toPlainText(), QStringLiteral("BOOT KB5100\nOK\n\x1b[2J\n\n"));
  t.popupMenu()->actions().front()->trigger();
  EXPECT_EQ(t.popupMenu()->actions().front()->text(), QStringLiteral("Vymazat flash terminal"));
  EXPECT_TRUE(t.toPlainText().isEmpty());
}

TEST(FlashTerminal, TypedKeysAreSentAndEchoed) {
  EnsureTestApp();
  FlashTerminal t;
  QSignalSpy typed(&t, &FlashTerminal::typed);
  QTest::keyClicks(&t, "ab");
  QTest::keyClick(&t, Qt::Key_Return);
  QTest::keyClick(&t, Qt::Key_Escape);
  // Four keys give four signals. Return goes out as CR but is shown as a line break.
  ASSERT_EQ(typed.count(), 4);
  QByteArray all;
  for (const auto& args : typed) all += args.at(0).toByteArray();
  EXPECT_EQ(all, QByteArray("ab\r\x1b"));
  EXPECT_EQ(t.toPlainText(), QStringLiteral("ab\n\x1b"));

  // A disabled view (not attached to the port) sends nothing.
  t.setEnabled(false);
  QTest::keyClicks(&t, "c");
  EXPECT_EQ(typed.count(), 4);
}

TEST(FlashTerminal, BlackFixedWidthWithBothScrollBars) {
  EnsureTestApp();
  FlashTerminal t;
  EXPECT_EQ(t.palette().color(QPalette::Active, QPalette::Base), QColor(Qt::black));
  EXPECT_EQ(t.palette().color(QPalette::Active, QPalette::Text), QColor(Qt::white));
  EXPECT_TRUE(DrawsFixedWidth(t));
  EXPECT_EQ(t.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  EXPECT_EQ(t.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  EXPECT_EQ(t.lineWrapMode(), QPlainTextEdit::NoWrap);
}

}  // namespace
