#pragma once
// "El. páska": the electronic journal browser. Finds a document's header by
// its number, steps through the headers, reads the document's text and has
// the module print a copy. Every read runs as a job on the exchange worker
// behind the wait box; the page only shows what the job handed over.
#include <QString>
#include <optional>
#include <string>

#include "editors/editor_page.h"
#include "reports/journal_header.h"
#include "reports/journal_feedback.h"
#include "transfer/exchange_worker.h"
#include "transfer/transfer_texts.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTabBar;
class JournalListPanel;

inline constexpr const char* kJournalSearchDoneText = "Stahovanie dokončené";
inline constexpr const char* kJournalPrintOkText = "Tlač OK !";
inline constexpr const char* kJournalPrintFailedText = "Chyba pri tlači dokladu";

class JournalPage : public EditorPage {
  Q_OBJECT

 public:
  explicit JournalPage(PageHost& host, QWidget* parent = nullptr);

  // Shown: TabControlHeadersChange. A new connection, Ctrl+R: load the header at the index.
  void PageShown() override;
  void Reload() override { BtnHdrsBReloadClick(); }

  void TabControlHeadersChange();
  void BtnHdrsBGetClick();
  void BtnHdrsBReloadClick();
  void BtnHdrsBSubClick();
  void BtnHdrsBAddClick();
  void PrintPaskaBtnClick();
  // "Načítaj zoznam": every header into the list, behind the wait box, rows shown as they arrive.
  void BtnListLoadClick();
  // A row chosen in the list: shown in the header view (with its text when asked).
  void ListRowChosen(int row);
  // "Vyber podľa dátumu": the list brought up to date (only what is not cached
  // is read), then the rows of the date range selected.
  void BtnListDatesClick();
  // "Exportuj doklady": the texts of the selected rows into a file.
  void BtnListExportClick();
  // "Ulož zoznam (CSV)": the list into a CSV file.
  void BtnListCsvClick();

  // Where the journal caches live (tests use their own folder; empty: no cache).
  void setJournalCacheFolder(std::string folder) { cacheFolder_ = std::move(folder); }

  // The header loaded or found last; nullopt until one was.
  const std::optional<JournalHeader>& header() const { return header_; }

  QTabBar* tabs() const { return TabControlHeaders; }
  QGroupBox* group() const { return group_; }
  QSpinBox* numberBox() const { return EditHdrsBCislo; }
  QLineEdit* indexEdit() const { return EditHdrsBBaseAddr; }
  QPushButton* findButton() const { return BtnHdrsBGet; }
  QPushButton* loadButton() const { return BtnHdrsBReload; }
  QPushButton* previousButton() const { return BtnHdrsBSub; }
  QPushButton* nextButton() const { return BtnHdrsBAdd; }
  QPushButton* printButton() const { return PrintPaskaBtn; }
  QCheckBox* showTextCheck() const { return CheckHdrs; }
  QPlainTextEdit* textBox() const { return EditHeadData; }
  QLabel* numberLabel() const { return LabelHdrsBCislo; }
  QLabel* dateLabel() const { return LabelHdrsBDatum; }
  QLabel* startLabel() const { return LabelHdrsBAdresa; }
  QLabel* endLabel() const { return LabelHdrsBAdresa_end; }
  QLabel* firstLabel() const { return LabelHdrsBFirst_bl; }
  QLabel* lastLabel() const { return LabelHdrsBLast_bl; }
  JournalListPanel* listPanel() const { return list_; }

 private:
  QWidget* buildHeaderGroup();
  // Loads the header at index n; the index field shows n once it is loaded.
  bool loadHeader(int64_t n);
  // The search by number through the module's journal cache: the rows cached
  // are looked at after the two check blocks, then the search goes on from
  // the cached end. The same header as reading from record 0 finds.
  std::optional<JournalHeader> searchWithCache(int64_t number);
  void displayHeader();
  void readText();
  bool previousAllowed() const;
  bool nextAllowed() const;
  void updateSteppingButtons();
  void setText(const std::string& text);
  // A journal request behind the wait box; Escape on the box cancels it.
  bool runJournalJob(PortJob job);
  JournalFeedback feedback() const;
  void showInfo(const std::string& text) const;
  void showError(const std::string& text) const;

  std::optional<JournalHeader> header_;
  std::string cacheFolder_;
  int listing_ = 0;  // the listing whose rows the list takes
  JournalListPanel* list_ = nullptr;

  QTabBar* TabControlHeaders = nullptr;
  QGroupBox* group_ = nullptr;
  QSpinBox* EditHdrsBCislo = nullptr;  // with its up-down (UpDown1)
  QPushButton* BtnHdrsBGet = nullptr;
  QLineEdit* EditHdrsBBaseAddr = nullptr;
  QPushButton* BtnHdrsBReload = nullptr;
  QPushButton* BtnHdrsBSub = nullptr;
  QPushButton* BtnHdrsBAdd = nullptr;
  QLabel* LabelHdrsBCislo = nullptr;
  QLabel* LabelHdrsBDatum = nullptr;
  QLabel* LabelHdrsBAdresa = nullptr;
  QLabel* LabelHdrsBAdresa_end = nullptr;
  QLabel* LabelHdrsBFirst_bl = nullptr;
  QLabel* LabelHdrsBLast_bl = nullptr;
  QPushButton* PrintPaskaBtn = nullptr;
  QCheckBox* CheckHdrs = nullptr;
  QPlainTextEdit* EditHeadData = nullptr;
};
