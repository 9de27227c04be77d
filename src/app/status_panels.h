#pragma once
// The status bar of the main window: four panels and the connection menu.
//   0  the DSR and CTS line lamps
//   1  the port name while connected, "NA" otherwise
//   2  the connection text (the message label lies over it); a click on it
//      opens the message history
//   3  a fixed text
// The connection menu opens on a right click while it is available.
#include <QStatusBar>

class QAction;
class QActionGroup;
class QFrame;
class QLabel;
class QMenu;
class StatusMessageLabel;

class TStatusPanels : public QStatusBar {
  Q_OBJECT
 public:
  explicit TStatusPanels(QWidget* parent = nullptr);

  void SetLines(bool dsr, bool cts);
  bool dsrLit() const { return dsrLit_; }
  bool ctsLit() const { return ctsLit_; }

  void SetPortText(const QString& text);
  QString portText() const;

  // Panel 2. A field-length text, while set, stands in for the connection text.
  void SetConnectionText(const QString& text);
  QString connectionText() const { return connectionText_; }
  void SetLengthText(const QString& text);
  QString panel2Text() const;

  StatusMessageLabel* messageLabel() const { return message_; }

  void SetMenuAvailable(bool available) { menuAvailable_ = available; }
  bool menuAvailable() const { return menuAvailable_; }
  QMenu* connectionMenu() const { return menu_; }
  QAction* searchAllAction() const { return searchAll_; }
  QAction* searchCurrentAction() const { return searchCurrent_; }
  QAction* disconnectAction() const { return disconnect_; }
  // Ports that exist but could not be opened (or whose line was lost): the
  // tooltip of panels 1 and 2 and disabled items at the top of the connection
  // menu tell them; an empty list clears them.
  void SetPortProblems(const QStringList& texts);
  QStringList portProblems() const { return problems_; }
  // Ticks the radio item of the speed (9600, 57600 or 115200); other speeds tick nothing.
  void CheckSpeed(int baud);
  int checkedSpeed() const;

 signals:
  void searchAllPortsRequested();
  void searchConfiguredPortRequested();
  void disconnectRequested();
  void speedRequested(int baud);
  void messageHistoryRequested();

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ShowPanel2();

  QFrame* dsrLamp_ = nullptr;
  QFrame* ctsLamp_ = nullptr;
  bool dsrLit_ = false, ctsLit_ = false;
  QLabel* port_ = nullptr;
  QString portText_;  // the whole name (the panel may show it shortened)
  QLabel* connection_ = nullptr;
  QLabel* fixed_ = nullptr;
  StatusMessageLabel* message_ = nullptr;
  QString connectionText_;
  QString lengthText_;
  QMenu* menu_ = nullptr;
  QAction* searchAll_ = nullptr;
  QAction* searchCurrent_ = nullptr;
  QAction* disconnect_ = nullptr;
  QActionGroup* speeds_ = nullptr;
  QStringList problems_;
  QList<QAction*> problemItems_;
  bool menuAvailable_ = true;
};
