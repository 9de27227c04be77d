#pragma once
// The FLASH page's terminal: what the module sends, shown as characters
// (no escape sequences interpreted), and what the user types, sent to the
// module and shown as well (local echo). Black, white fixed-width text.
#include <QByteArray>
#include <QPlainTextEdit>

class QMenu;

class FlashTerminal : public QPlainTextEdit {
  Q_OBJECT
 public:
  explicit FlashTerminal(QWidget* parent = nullptr);

  // Received (or echoed) bytes, appended at the end.
  void appendBytes(const QByteArray& bytes);
  // "Vymazat flash terminal".
  void clearTerminal();
  QMenu* popupMenu() const { return menu_; }

 signals:
  // A key typed into the view, as the bytes to send (Enter is CR).
  void typed(const QByteArray& bytes);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void insertFromMimeData(const QMimeData* source) override;

 private:
  QMenu* menu_;
  bool afterCr_ = false;  // CR LF is one line break, even across two chunks
};
