#pragma once
// "Protokol zmien": the module's change log as it sends it, read when the
// page is shown and on "Načítaj z FM" (also Ctrl+R).
#include "editors/editor_page.h"

class QPlainTextEdit;
class QPushButton;

class ChangeLogPage : public EditorPage {
  Q_OBJECT

 public:
  explicit ChangeLogPage(PageHost& host, QWidget* parent = nullptr);

  void Btn_reloadlogClick();

  void Reload() override { Btn_reloadlogClick(); }
  // A new connection does not reread the log: it takes seconds of silence to end.
  void ReloadVisible() override {}

  QPlainTextEdit* logMemo() const { return Memo_e_log; }
  QPushButton* reloadButton() const { return Btn_reloadlog; }

 private:
  QPlainTextEdit* Memo_e_log = nullptr;
  QPushButton* Btn_reloadlog = nullptr;
};
