/*
 * Builds and drives a status bar made of line lamps, a port label, one cell where the message
 * label lies over the connection text, and a stretching fixed label, plus the right-click
 * connection menu. Each setter stores the whole text or state in a member and repaints its widget.
 * That is why portText() and connectionText() give the full values even while a label shows
 * something shorter or different. SetPortProblems rebuilds disabled items before the first menu
 * action and keeps them in problemItems_, so the next call removes exactly those. The menu actions
 * and the speed radio items only emit signals; CheckSpeed and checkedSpeed read each speed from
 * its action's data.
 */
#include "app/status_panels.h"

#include <QAction>
#include <QActionGroup>
#include <QContextMenuEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>

#include "app/message_label.h"

namespace {

// Baud rates of the speed submenu, in menu order; each action carries its rate as data, which
// CheckSpeed and checkedSpeed compare against.
constexpr int kSpeeds[] = {9600, 57600, 115200};

// A boxed 9×9 frame used as a lamp; it shows only colour, so the hint serves as both tooltip and
// accessible name.
QFrame* MakeLamp(const QString& hint, QWidget* parent) {
  auto* lamp = new QFrame(parent);
  lamp->setFixedSize(9, 9);
  lamp->setFrameShape(QFrame::Box);
  lamp->setToolTip(hint);
  lamp->setAccessibleName(hint);
  return lamp;
}

// Green with a dark green border when lit, dark grey with a darker border otherwise.
void PaintLamp(QFrame* lamp, bool lit) {
  lamp->setStyleSheet(lit ? QStringLiteral("background:#00d000; border:1px solid #205020;")
                          : QStringLiteral("background:#404040; border:1px solid #202020;"));
}

}  // namespace

TStatusPanels::TStatusPanels(QWidget* parent) : QStatusBar(parent) {
  setSizeGripEnabled(true);

  auto* lamps = new QWidget(this);
  auto* lampLayout = new QHBoxLayout(lamps);
  lampLayout->setContentsMargins(3, 0, 3, 0);
  lampLayout->setSpacing(3);
  dsrLamp_ = MakeLamp(QStringLiteral("DTR/DSR"), lamps);
  ctsLamp_ = MakeLamp(QStringLiteral("RTS/CTS"), lamps);
  lampLayout->addWidget(dsrLamp_);
  lampLayout->addWidget(ctsLamp_);
  // Sets both flags and paints both lamps dark before the bar is shown, so dsrLit() and ctsLit()
  // start false in step with the colours.
  SetLines(false, false);
  addWidget(lamps);

  port_ = new QLabel(QStringLiteral("NA"), this);
  port_->setObjectName(QStringLiteral("PortPanel"));
  port_->setAlignment(Qt::AlignCenter);
  // One width whether a port is named or "NA": the panels beside it keep their places.
  port_->setFixedWidth(port_->fontMetrics().horizontalAdvance(QString(24, QLatin1Char('x'))) + 12);
  addWidget(port_);

  // The stored whole name starts as "NA" too, so SetPortProblems can compare against it before any
  // SetPortText call.
  portText_ = port_->text();

  auto* panel2 = new QWidget(this);
  panel2->setMinimumWidth(220);
  auto* grid = new QGridLayout(panel2);
  grid->setContentsMargins(0, 0, 0, 0);
  connection_ = new QLabel(panel2);
  connection_->setObjectName(QStringLiteral("ConnectionPanel"));
  connection_->setAlignment(Qt::AlignCenter);
  message_ = new StatusMessageLabel(panel2);
  // Both labels share cell (0, 0); raise() keeps the message label drawn above the connection
  // text.
  grid->addWidget(connection_, 0, 0);
  grid->addWidget(message_, 0, 0);
  message_->raise();
  addWidget(panel2);
  const QString historyHint = QStringLiteral("Kliknutím sa otvorí história správ");
  // The filter goes on the panel and on both labels, so a left click anywhere on them reaches
  // eventFilter.
  for (QWidget* w : {static_cast<QWidget*>(panel2), static_cast<QWidget*>(connection_), static_cast<QWidget*>(message_)}) {
    w->installEventFilter(this);
    w->setCursor(Qt::PointingHandCursor);
  }
  message_->setToolTip(historyHint);
  panel2->setToolTip(historyHint);

  fixed_ = new QLabel(QStringLiteral("Vazoza"), this);
  fixed_->setMinimumWidth(50);
  // Stretch factor 1: this label takes the spare width of the bar.
  addWidget(fixed_, 1);

  // Goes through SetConnectionText so that connectionText_ is set as well; lengthText_ is still
  // empty, so the label shows this text.
  SetConnectionText(QStringLiteral("FM nepripojený"));

  menu_ = new QMenu(this);
  searchAll_ = menu_->addAction(QStringLiteral("Hľadaj na všetkých portoch"));
  QFont bold = searchAll_->font();
  bold.setBold(true);
  searchAll_->setFont(bold);
  menu_->setDefaultAction(searchAll_);
  searchCurrent_ = menu_->addAction(QStringLiteral("Hľadaj na aktuálnom porte"));
  disconnect_ = menu_->addAction(QStringLiteral("Odpoj FM"));
  QMenu* speedMenu = menu_->addMenu(QStringLiteral("Komunikačná rýchlosť"));
  speeds_ = new QActionGroup(this);
  speeds_->setExclusive(true);
  const QString names[] = {QStringLiteral("9 600 bps"), QStringLiteral("57 600 bps"),
                           QStringLiteral("115 200 bps")};
  for (int i = 0; i < 3; ++i) {
    QAction* a = speedMenu->addAction(names[i]);
    a->setCheckable(true);
    a->setData(kSpeeds[i]);
    speeds_->addAction(a);
    // Captured by value, so each lambda emits its own rate.
    const int baud = kSpeeds[i];
    connect(a, &QAction::triggered, this, [this, baud] { emit speedRequested(baud); });
  }
  // 9600 starts ticked, so checkedSpeed() returns 9600 until CheckSpeed is called with another
  // listed rate.
  CheckSpeed(9600);
  connect(searchAll_, &QAction::triggered, this, &TStatusPanels::searchAllPortsRequested);
  connect(searchCurrent_, &QAction::triggered, this,
          &TStatusPanels::searchConfiguredPortRequested);
  connect(disconnect_, &QAction::triggered, this, &TStatusPanels::disconnectRequested);
}

void TStatusPanels::SetLines(bool dsr, bool cts) {
  dsrLit_ = dsr;
  ctsLit_ = cts;
  PaintLamp(dsrLamp_, dsr);
  PaintLamp(ctsLamp_, cts);
}

void TStatusPanels::SetPortText(const QString& text) {
  portText_ = text;
  // A long name is shortened in the middle on screen; whole for the tooltip and screen readers.
  const QString shown = port_->fontMetrics().elidedText(text, Qt::ElideMiddle, port_->width() - 8);
  port_->setText(shown);
  port_->setAccessibleName(text);
  // While problems are listed the tooltip belongs to them; otherwise it shows the whole name only
  // when the label shows it shortened.
  if (problems_.isEmpty()) port_->setToolTip(shown == text ? QString() : text);
}

QString TStatusPanels::portText() const { return portText_; }

void TStatusPanels::SetConnectionText(const QString& text) {
  connectionText_ = text;
  ShowPanel2();
}

void TStatusPanels::SetLengthText(const QString& text) {
  lengthText_ = text;
  ShowPanel2();
}

QString TStatusPanels::panel2Text() const { return connection_->text(); }

void TStatusPanels::ShowPanel2() {
  // A non-empty length text wins; setting it back to empty brings back the stored connection text.
  connection_->setText(lengthText_.isEmpty() ? connectionText_ : lengthText_);
}

void TStatusPanels::SetPortProblems(const QStringList& texts) {
  // An unchanged list returns here, so repeated calls neither rebuild the menu items nor reset the
  // tooltips.
  if (texts == problems_) return;
  problems_ = texts;
  const QString tip = texts.join(QLatin1Char('\n'));
  // With no problems, the port tooltip falls back to the whole name only when the label shows it
  // shortened, as SetPortText does.
  port_->setToolTip(tip.isEmpty() && port_->text() != portText_ ? portText_ : tip);
  connection_->setToolTip(tip);
  connection_->setAccessibleDescription(tip);
  // Only the items an earlier call added are removed and deleted; the fixed actions stay.
  for (QAction* a : problemItems_) {
    menu_->removeAction(a);
    delete a;
  }
  problemItems_.clear();
  if (texts.isEmpty()) return;
  // Each problem is inserted before the current first action, so problems keep their list order
  // ahead of the fixed items; value(0) gives nullptr on an empty menu, and insertAction then
  // appends.
  QAction* first = menu_->actions().value(0);
  for (const QString& text : texts) {
    auto* item = new QAction(text, menu_);
    item->setEnabled(false);  // information, not a command
    menu_->insertAction(first, item);
    problemItems_ << item;
  }
  // The returned separator is tracked too, so the next call removes it along with the problem
  // items.
  problemItems_ << menu_->insertSeparator(first);
}

void TStatusPanels::CheckSpeed(int baud) {
  // Every action is set from the comparison, so a rate outside kSpeeds leaves none ticked and
  // checkedSpeed() then returns 0.
  for (QAction* a : speeds_->actions()) a->setChecked(a->data().toInt() == baud);
}

int TStatusPanels::checkedSpeed() const {
  QAction* a = speeds_->checkedAction();
  return a ? a->data().toInt() : 0;
}

bool TStatusPanels::eventFilter(QObject* watched, QEvent* event) {
  // A left-button release on any watched widget is consumed and becomes messageHistoryRequested;
  // presses and all other events go on to the base filter.
  if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    emit messageHistoryRequested();
    return true;
  }
  return QStatusBar::eventFilter(watched, event);
}

void TStatusPanels::contextMenuEvent(QContextMenuEvent* event) {
  // The event is accepted even when the menu is unavailable, so it does not travel on to the
  // parent widget.
  if (menuAvailable_) menu_->popup(event->globalPos(), searchAll_);
  event->accept();
}
