/*
 * Builds the document list box: a flat, read-only tree view over JournalRowsModel with multi-row
 * selection, a row-count label, date pickers and buttons that the page connects itself. Changes of
 * the current row are re-emitted as rowChosen. The count label follows the model through its
 * rowsInserted and modelReset signals. selectedRows and selectRows translate between the view's
 * selection and ascending row numbers.
 */
#include "reports/journal_list_panel.h"

#include <algorithm>

#include <QDate>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLocale>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

#include "editors/page_widgets.h"
#include "reports/journal_rows_model.h"

JournalListPanel::JournalListPanel(QWidget* parent) : QGroupBox(QStringLiteral("Zoznam dokladov"), parent) {
  setObjectName(QStringLiteral("GroupHdrsList"));
  setAccessibleName(title());
  // The model is parented to the panel, so it is deleted with the panel.
  model_ = new JournalRowsModel(this);

  BtnListLoad = MakeButton(QStringLiteral("Načítaj zoznam"), QStringLiteral("BtnListLoad"), this);
  count_ = new QLabel(this);
  count_->setObjectName(QStringLiteral("LabelListCount"));

  // A flat tree: with rows of one height it lays out 50 000 rows as cheaply as a few.
  GridHdrsList = new QTreeView(this);
  GridHdrsList->setRootIsDecorated(false);
  GridHdrsList->setItemsExpandable(false);
  GridHdrsList->setUniformRowHeights(true);
  GridHdrsList->setAllColumnsShowFocus(true);
  GridHdrsList->setObjectName(QStringLiteral("GridHdrsList"));
  GridHdrsList->setAccessibleName(title());
  GridHdrsList->setModel(model_);
  GridHdrsList->setSelectionBehavior(QAbstractItemView::SelectRows);
  GridHdrsList->setSelectionMode(QAbstractItemView::ExtendedSelection);
  GridHdrsList->setEditTriggers(QAbstractItemView::NoEditTriggers);
  GridHdrsList->header()->setSectionResizeMode(QHeaderView::Interactive);
  // Wide enough for the captions and the numbers a journal holds (addresses up to 4 294 967 295).
  for (int c = 0; c < JournalRowsModel::ColumnCount; ++c) {
    const QString caption = model_->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    // Each column gets the wider of its caption and a ten-digit number, plus 16 pixels. A caption
    // narrower than "4294967295" still gets the number's width.
    const int width = std::max(GridHdrsList->fontMetrics().horizontalAdvance(caption),
                               GridHdrsList->fontMetrics().horizontalAdvance(QStringLiteral("4294967295")));
    GridHdrsList->setColumnWidth(c, width + 16);
  }
  GridHdrsList->header()->setStretchLastSection(true);
  GridHdrsList->setAlternatingRowColors(true);
  // currentRowChanged fires for clicks and keyboard moves alike. An invalid current index emits
  // nothing.
  connect(GridHdrsList->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& current) {
            if (current.isValid()) emit rowChosen(current.row());
          });
  // Keeps the count label in step whether rows are appended or the whole list is replaced.
  connect(model_, &QAbstractItemModel::rowsInserted, this, [this] { showCount(); });
  connect(model_, &QAbstractItemModel::modelReset, this, [this] { showCount(); });

  // Makes a calendar date edit that starts at today in the locale's short format. It returns,
  // through label, a caption set as the edit's buddy, so the caption's mnemonic focuses the edit.
  auto dateEdit = [this](const char* name, const QString& caption, QLabel*& label) {
    auto* edit = new QDateEdit(QDate::currentDate(), this);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setCalendarPopup(true);
    edit->setDisplayFormat(QLocale().dateFormat(QLocale::ShortFormat));
    label = new QLabel(caption, this);
    label->setBuddy(edit);
    edit->setAccessibleName(caption);
    return edit;
  };
  QLabel *fromCaption = nullptr, *toCaption = nullptr;
  DateListFrom = dateEdit("DateListFrom", QStringLiteral("Dátum od:"), fromCaption);
  DateListTo = dateEdit("DateListTo", QStringLiteral("do:"), toCaption);
  BtnListDates = MakeButton(QStringLiteral("Vyber podľa dátumu"), QStringLiteral("BtnListDates"), this);
  BtnListExport = MakeButton(QStringLiteral("Exportuj doklady"), QStringLiteral("BtnListExport"), this);
  BtnListExport->setToolTip(QStringLiteral("Texty vybraných dokladov do súboru"));
  BtnListCsv = MakeButton(QStringLiteral("Ulož zoznam (CSV)"), QStringLiteral("BtnListCsv"), this);

  auto* top = new QHBoxLayout;
  top->addWidget(BtnListLoad);
  top->addSpacing(12);
  top->addWidget(count_);
  top->addStretch();
  auto* dates = new QHBoxLayout;
  dates->addWidget(fromCaption);
  dates->addWidget(DateListFrom);
  dates->addWidget(toCaption);
  dates->addWidget(DateListTo);
  dates->addWidget(BtnListDates);
  dates->addStretch();
  auto* files = new QHBoxLayout;
  files->addWidget(BtnListExport);
  files->addWidget(BtnListCsv);
  files->addStretch();
  auto* column = new QVBoxLayout(this);
  column->addLayout(top);
  column->addLayout(dates);
  column->addWidget(GridHdrsList, 1);
  column->addLayout(files);
  showCount();
}

void JournalListPanel::showCount() {
  // An empty list shows no text rather than a zero count.
  const QString text = model_->rowCount() == 0 ? QString() : QStringLiteral("Dokladov: %1").arg(model_->rowCount());
  count_->setText(text);
  count_->setAccessibleName(text);
}

std::vector<int> JournalListPanel::selectedRows() const {
  std::vector<int> rows;
  for (const QModelIndex& i : GridHdrsList->selectionModel()->selectedRows()) rows.push_back(i.row());
  // The selection model's rows need not come in row order, so sorting gives list order; picking
  // rows 7 then 2 yields {2, 7}.
  std::sort(rows.begin(), rows.end());
  return rows;
}

void JournalListPanel::selectRows(const std::vector<int>& rows) {
  // Runs of neighbouring rows as one range each: a date range is one run.
  QItemSelection selection;
  // With rows ascending, {3, 4, 5, 9} becomes two ranges, 3 to 5 and 9 to 9, each spanning all
  // columns.
  for (size_t i = 0; i < rows.size();) {
    size_t end = i + 1;
    while (end < rows.size() && rows[end] == rows[end - 1] + 1) ++end;
    selection.select(model_->index(rows[i], 0), model_->index(rows[end - 1], JournalRowsModel::ColumnCount - 1));
    i = end;
  }
  // ClearAndSelect drops any earlier selection, so an empty vector clears it and scrolls nowhere.
  GridHdrsList->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
  if (!rows.empty()) GridHdrsList->scrollTo(model_->index(rows.front(), 0));
}
