/*
 * Shows the result of comparing the module with an image file as a flat list with four columns and
 * a check box on each row, plus a summary line, and emits signals for saving the list and writing
 * the checked fields. ShowDifferences keeps the differences and builds one row per entry in the
 * same order, so row i always stands for differences_[i]. ChosenNames relies on that to turn
 * checked rows back into field names. filling_ stops the rebuild from looking like user choices,
 * and one chosenChanged follows each fill instead. shown_ lets Text and HasResult tell "no
 * comparison yet" apart from "no differences".
 */
#include "fiscal/image_compare_list.h"

#include <QHeaderView>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "editors/page_widgets.h"

ImageCompareList::ImageCompareList(QWidget* parent)
    : QGroupBox(QStringLiteral("Porovnanie FM so súborom"), parent) {
  setObjectName("compareGroup");
  // The group's accessible name follows its title, which the constructor argument fixes.
  setAccessibleName(title());
  LabelCompare = new QLabel(QStringLiteral("Zatiaľ nič neporovnané."), this);
  LabelCompare->setObjectName("LabelCompare");
  // The label's accessible name copies its text and has to be set again each time the text
  // changes, as ShowDifferences does.
  LabelCompare->setAccessibleName(LabelCompare->text());
  LabelCompare->setAccessibleDescription(title());
  // The summary can be selected with the mouse so the file name and count can be copied.
  LabelCompare->setTextInteractionFlags(Qt::TextSelectableByMouse);

  ListCompare = new QTreeWidget(this);
  ListCompare->setObjectName("ListCompare");
  ListCompare->setAccessibleName(QStringLiteral("Rozdiely FM a súboru"));
  ListCompare->setHeaderLabels(
      {QStringLiteral("Adresa"), QStringLiteral("Pole"), QStringLiteral("FM"), QStringLiteral("Súbor")});
  // Rows have no children, so the root decoration would only waste indentation.
  ListCompare->setRootIsDecorated(false);
  ListCompare->setAlternatingRowColors(true);
  ListCompare->setUniformRowHeights(true);
  ListCompare->setTextElideMode(Qt::ElideRight);
  // Address and field columns size to their contents and the two value columns share what is left,
  // so the last section must not stretch on its own.
  ListCompare->header()->setStretchLastSection(false);
  ListCompare->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
  ListCompare->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
  ListCompare->header()->setSectionResizeMode(2, QHeaderView::Stretch);
  ListCompare->header()->setSectionResizeMode(3, QHeaderView::Stretch);

  BtnCompareSave = MakeButton(QStringLiteral("Ulož zoznam"), "BtnCompareSave", this);
  BtnCompareSave->setToolTip(QStringLiteral("zoznam rozdielov do textového súboru"));
  // Stays disabled until a comparison yields at least one difference.
  BtnCompareSave->setEnabled(false);
  connect(BtnCompareSave, &QPushButton::clicked, this, &ImageCompareList::saveRequested);
  BtnCompareWrite = MakeButton(QStringLiteral("Zapíš vybrané"), "BtnCompareWrite", this);
  BtnCompareWrite->setToolTip(QStringLiteral("zapíše do FM len zaškrtnuté polia zo súboru (heslo ako pri \"Zapíš do FM\")"));
  BtnCompareWrite->setEnabled(false);
  connect(BtnCompareWrite, &QPushButton::clicked, this, &ImageCompareList::writeChosenRequested);
  // itemChanged fires for any change of item data, including the setText calls during a fill. Only
  // column 1 carries the check box, and filling_ filters out the rebuild.
  connect(ListCompare, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem*, int column) {
    if (column == 1 && !filling_) emit chosenChanged();
  });

  auto* top = new QHBoxLayout;
  top->addWidget(LabelCompare, 1);
  top->addWidget(BtnCompareWrite);
  top->addWidget(BtnCompareSave);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(ListCompare, 1);
}

// Takes the vector by value and moves it into differences_, so a caller passing an rvalue avoids a
// copy.
void ImageCompareList::ShowDifferences(std::vector<FieldDifference> differences, const QString& file) {
  differences_ = std::move(differences);
  shown_ = true;
  // Filling the list is no choice of the user's.
  filling_ = true;
  // clear() deletes the old items. Any row pointers held from an earlier fill are dangling
  // afterwards.
  ListCompare->clear();
  for (const FieldDifference& d : differences_) {
    const QString field = QString::fromStdString(d.name);
    auto* row = new QTreeWidgetItem(ListCompare);
    // The check box lives in column 1, beside the field name, and each row starts unchecked.
    row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
    row->setCheckState(1, Qt::Unchecked);
    // The address is written as at least four upper-case hex digits. For example, 419 gives
    // "0x01A3". The "0x" stays lower case because only the arg result is upper-cased. An address
    // above 0xFFFF gets more digits, since the width is a minimum.
    row->setText(0, QStringLiteral("0x") + QStringLiteral("%1").arg(d.address, 4, 16, QLatin1Char('0')).toUpper());
    row->setText(1, field);
    row->setText(2, QString::fromStdString(d.moduleValue));
    row->setText(3, QString::fromStdString(d.fileValue));
    // Columns 1 to 3 may be elided on the right, so each tooltip carries the full text. The
    // address column sizes to its contents and needs none.
    for (int c = 1; c < 4; ++c) row->setToolTip(c, row->text(c));
  }
  filling_ = false;
  // Once a row was clicked (a check box, say), a refill repainted only the
  // current cell and left the old rows on screen: paint the whole list.
  ListCompare->viewport()->update();
  // Emitted once after the fill. Every row is now unchecked, so listeners see the choice reset to
  // nothing.
  emit chosenChanged();
  // With no differences the label says so. Otherwise it gives the file and the count, e.g. three
  // differing fields give "...súboru %1: 3".
  LabelCompare->setText(differences_.empty()
                            ? QStringLiteral("FM a súbor %1 sa nelíšia.").arg(file)
                            : QStringLiteral("Počet rozdielnych polí FM a súboru %1: %2")
                                  .arg(file)
                                  .arg(differences_.size()));
  LabelCompare->setAccessibleName(LabelCompare->text());
  BtnCompareSave->setEnabled(!differences_.empty());  // an empty list is nothing to keep
}

// Walks rows and kept differences together, stopping at the shorter of the two. A checked row i
// contributes differences_[i].name, so the order is list order.
std::vector<std::string> ImageCompareList::ChosenNames() const {
  std::vector<std::string> names;
  for (int i = 0; i < ListCompare->topLevelItemCount() && static_cast<size_t>(i) < differences_.size(); ++i)
    if (ListCompare->topLevelItem(i)->checkState(1) == Qt::Checked) names.push_back(differences_[static_cast<size_t>(i)].name);
  return names;
}

// Before the first ShowDifferences this is empty. After a comparison with no differences it is
// whatever DifferencesText makes of an empty vector.
std::string ImageCompareList::Text() const { return shown_ ? DifferencesText(differences_) : std::string(); }
