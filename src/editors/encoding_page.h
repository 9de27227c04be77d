#pragma once
// "Kódovanie": the module's translation table for its codes 128 ... 255 into
// the Windows and Latin 2 code pages, the direction switches, and the
// 256-byte table file. No change flag: leaving never asks.
#include <optional>

#include "editors/code_table.h"
#include "editors/editor_page.h"

class QButtonGroup;
class QGroupBox;
class QPushButton;
class QTableWidget;

class EncodingPage : public EditorPage {
  Q_OBJECT

 public:
  explicit EncodingPage(PageHost& host, QWidget* parent = nullptr);

  void Reload() override;
  void Save() override;
  // "Ulož ako": the table into a file.
  void SaveTableFile();
  // "Ulož do súboru": the table from a file (nothing is sent).
  void LoadTableFile();

  static constexpr int kColCode = 0, kColChar = 1, kColWindows = 2, kColLatin2 = 3;
  QTableWidget* grid() const { return grid_; }  // StringGrid1; row r - 1 holds module code r + 127
  QButtonGroup* printerGroup() const { return prn_; }  // RadioGroup2 "KR5100 -> PRN"
  QButtonGroup* fromPcGroup() const { return fromPc_; }  // RadioGroup1 "PC  -> KR5100"
  QButtonGroup* toPcGroup() const { return toPc_; }  // RadioGroup3 "KR5100 -> PC"
  QPushButton* saveAsButton() const { return saveAsBtn_; }
  QPushButton* loadFileButton() const { return loadFileBtn_; }

 private:
  void fillFixedColumns();
  void setCell(int row, int column, int value);
  // The two editable columns; nullopt after an error box naming the row.
  std::optional<code_table::Columns> readGrid();
  void error(const std::string& text);

  QTableWidget* grid_ = nullptr;
  QButtonGroup* prn_ = nullptr;
  QButtonGroup* fromPc_ = nullptr;
  QButtonGroup* toPc_ = nullptr;
  QPushButton* reloadBtn_ = nullptr;
  QPushButton* saveBtn_ = nullptr;
  QPushButton* defaultsBtn_ = nullptr;
  QPushButton* saveAsBtn_ = nullptr;
  QPushButton* loadFileBtn_ = nullptr;
};
