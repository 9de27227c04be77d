// The status bar's panels keep their places when the module connects or goes:
// the texts change, the panels do not jump.
#include <gtest/gtest.h>

#include <QLabel>
#include <QMainWindow>

#include "app/status_panels.h"
#include "app_test_support.h"

namespace {

// Collects only the bar's visible direct children, with their geometry in the bar's coordinates.
QList<QRect> PanelPlaces(TStatusPanels& bar) {
  QList<QRect> places;
  for (QWidget* w : bar.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
    if (w->isVisible()) places << w->geometry();
  return places;
}

TEST(StatusBarWidth, PanelsStayWhereTheyAreWhenTheModuleConnectsAndGoes) {
  EnsureKrApp();
  QMainWindow window;
  // setStatusBar makes the window own the bar.
  auto* bar = new TStatusPanels(&window);
  window.setStatusBar(bar);
  window.resize(1200, 300);
  window.show();
  // The panels' geometry only settles once the window is on screen.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  const struct {
    const char* port;
    const char* text;
  } states[] = {{"NA", "FM nepripojený"},
                {"ttyUSB0", ""},
                {"NA", "FM nepripojený"},
                {"/tmp/kr5100-demo.ykQGrv/kr5100-sim.port", ""},
                {"serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0 (ttyUSB0)", ""},
                {"NA", "FM nepripojený"}};
  QList<QRect> first;
  for (const auto& s : states) {
    bar->SetPortText(QString::fromUtf8(s.port));
    bar->SetConnectionText(QString::fromUtf8(s.text));
    QCoreApplication::processEvents();
    // Layout requests are delivered now, so the geometry read next belongs to the new texts.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    const QList<QRect> places = PanelPlaces(*bar);
    // The places from the first state are the ones every later state must match.
    if (first.isEmpty()) first = places;
    EXPECT_EQ(places, first) << s.port << " / " << s.text;
    // A long name is shortened on screen, whole for whoever asks.
    EXPECT_EQ(bar->portText(), QString::fromUtf8(s.port));
    auto* port = bar->findChild<QLabel*>(QStringLiteral("PortPanel"));
    EXPECT_EQ(port->accessibleName(), QString::fromUtf8(s.port));
    // The label shows a shortened text that fits its width, while its accessible name keeps the
    // whole port name.
    EXPECT_LE(port->fontMetrics().horizontalAdvance(port->text()), port->width());
  }
}

}  // namespace
