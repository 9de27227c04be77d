#include "reports/journal_list_panel.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "editors/page_widgets.h"
#include "reports/journal_rows_model.h"

JournalListPanel::JournalListPanel(QWidget* parent) : QGroupBox(QStringLiteral("Zoznam dokladov"), parent) {
  setObjectName(QStringLiteral("GroupHdrsList"));
  setAccessibleName(title());
  model_ = new JournalRowsModel(this);

  BtnListLoad = MakeButton(QStringLiteral("Načítaj zoznam"), QStringLiteral("BtnListLoad"), this);
  count_ = new QLabel(this);
  count_->setObjectName(QStringLiteral("LabelListCount"));

  GridHdrsList = new QTableView(this);
  GridHdrsList->setObjectName(QStringLiteral("GridHdrsList"));
  GridHdrsList->setAccessibleName(title());
  GridHdrsList->setModel(model_);
  GridHdrsList->setSelectionBehavior(QAbstractItemView::SelectRows);
  GridHdrsList->setSelectionMode(QAbstractItemView::SingleSelection);
  GridHdrsList->setEditTriggers(QAbstractItemView::NoEditTriggers);
  GridHdrsList->verticalHeader()->setVisible(false);
  // Fixed row heights: the view need not measure 50 000 rows as they arrive.
  GridHdrsList->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  GridHdrsList->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  GridHdrsList->horizontalHeader()->setStretchLastSection(true);
  GridHdrsList->setAlternatingRowColors(true);
  connect(GridHdrsList->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& current) {
            if (current.isValid()) emit rowChosen(current.row());
          });
  connect(model_, &QAbstractItemModel::rowsInserted, this, [this] { showCount(); });
  connect(model_, &QAbstractItemModel::modelReset, this, [this] { showCount(); });

  auto* top = new QHBoxLayout;
  top->addWidget(BtnListLoad);
  top->addSpacing(12);
  top->addWidget(count_);
  top->addStretch();
  auto* column = new QVBoxLayout(this);
  column->addLayout(top);
  column->addWidget(GridHdrsList, 1);
  showCount();
}

void JournalListPanel::showCount() {
  const QString text = model_->rowCount() == 0 ? QString() : QStringLiteral("Dokladov: %1").arg(model_->rowCount());
  count_->setText(text);
  count_->setAccessibleName(text);
}
