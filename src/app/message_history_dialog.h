#pragma once
// "História správ": every error and information the status bar has shown
// since the tool started, with its time, errors in red; saved as text on
// request. Opened by a click on the status bar's message panel.
#include <QDialog>
#include <cstdint>

class Dialogs;
class MessageHistory;
class QPushButton;
class QTimer;
class QTreeWidget;

class MessageHistoryDialog : public QDialog {
  Q_OBJECT
 public:
  MessageHistoryDialog(const MessageHistory& history, Dialogs& dialogs, QWidget* parent = nullptr);

  // Fills the list again when messages were added since it was filled.
  void Refresh();
  // "Ulož ako": the list as a text file.
  void SaveAsClick();

  QTreeWidget* list() const { return list_; }
  QPushButton* saveButton() const { return save_; }

 private:
  const MessageHistory& history_;
  Dialogs& dialogs_;
  QTreeWidget* list_ = nullptr;
  QPushButton* save_ = nullptr;
  QTimer* refresh_ = nullptr;
  size_t shownCount_ = SIZE_MAX;
  std::string shownLast_;
};
