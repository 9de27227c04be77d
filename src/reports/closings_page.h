#pragma once
// "Uzávierky": the module prints copies of what its journal holds (a
// document, a day's documents, a daily closing, interval reports by dates or
// by closing numbers); the output box's menu triggers the module's own
// reports and fetches its information text and its last document.
// Nothing here touches the images, so showing the page reads nothing.
#include <QDate>

#include "editors/editor_page.h"
#include "reports/copy_request.h"
#include "reports/report_menu.h"

class QAction;
class QCalendarWidget;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

class ClosingsPage : public EditorPage {
  Q_OBJECT

 public:
  explicit ClosingsPage(PageHost& host, QWidget* parent = nullptr);

  void PageShown() override {}
  void ReloadVisible() override {}
  QAbstractButton* shortcutButton(PageShortcut) const override { return nullptr; }

  // "Tlač": the copy request chosen by RG_kopie.
  void BtnClosePrintClick();
  void RG_kopiesClick();
  void RG_datum_cislosClick();
  // The calendar's menu: its date into Od / Do (date mode only).
  void PreniestdokolonkyOd1Click();
  void PreniestdokolonkyDo1Click();
  // The report menu PopupMenuClose.
  void Info1Click();
  void LastClick();
  void DailyEscd1Click();
  void Continuous1Click();
  void Last1Click();
  void LastBill1Click();

  // What the page would send now (tests, and the print button).
  CopyRequestFields copyFields() const;
  // How long a copy request waits for the module's answer (a minute; tests shorten it).
  void setCopyAnswerWait(int ms) { copyAnswerWaitMs_ = ms; }

  QCalendarWidget* calendar() const { return calendar_; }
  QPushButton* printButton() const { return print_; }
  QPlainTextEdit* output() const { return output_; }
  QRadioButton* kindButton(CopyKind kind) const { return kinds_[static_cast<int>(kind)]; }
  QRadioButton* modeButton(IntervalMode mode) const { return modes_[static_cast<int>(mode)]; }
  QGroupBox* modeGroup() const { return modeGroup_; }
  QLineEdit* dokladEdit() const { return doklad_; }
  QLineEdit* blduEdit() const { return bldu_; }
  QLineEdit* kduEdit() const { return kdu_; }
  QLineEdit* odEdit() const { return od_; }
  QLineEdit* doEdit() const { return do_; }
  QLabel* odLabel() const { return odLabel_; }
  QLabel* doLabel() const { return doLabel_; }
  QMenu* reportMenu() const { return reportMenu_; }
  QAction* toOdAction() const { return toOd_; }
  QAction* toDoAction() const { return toDo_; }

 private:
  CopyKind kind() const;
  IntervalMode mode() const;
  QDate today() const;
  void showReportMenu(const QPoint& pos);
  void textQuery(TextQuery query);
  void reportCommand(const char* bytes);
  void refuseField(const CopyRequest& request);
  void setMaskDate(QLineEdit* edit, const QDate& date);

  QCalendarWidget* calendar_ = nullptr;  // CalendarClose
  QPushButton* print_ = nullptr;         // BtnClosePrint
  QPlainTextEdit* output_ = nullptr;     // EditClose
  QRadioButton* kinds_[4] = {};          // RG_kopie
  QRadioButton* modes_[2] = {};          // RG_datum_cislo
  QGroupBox* modeGroup_ = nullptr;
  QLineEdit* doklad_ = nullptr;          // Edit_kdokladu
  QLineEdit* bldu_ = nullptr;            // Edit_kbldu
  QLineEdit* kdu_ = nullptr;             // Edit_kdu
  QLineEdit* od_ = nullptr;              // MaskEdit_od
  QLineEdit* do_ = nullptr;              // MaskEdit_do
  QLabel* odLabel_ = nullptr;
  QLabel* doLabel_ = nullptr;
  QMenu* reportMenu_ = nullptr;          // PopupMenuClose
  QAction* toOd_ = nullptr;
  QAction* toDo_ = nullptr;
  int copyAnswerWaitMs_ = kCopyAnswerWaitMs;
};
