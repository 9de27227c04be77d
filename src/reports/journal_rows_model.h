#pragma once
// The rows of the journal list for a table view: one row per header record,
// appended as the listing delivers them. Appends carry the row they start
// at, so a batch that arrives twice or late (after a new listing began, or
// after the final rows were set) changes nothing.
#include <QAbstractTableModel>
#include <vector>

#include "model/journal_header.h"

class JournalRowsModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  enum Column { Index, Number, Date, Start, End, First, Last, ColumnCount };

  using QAbstractTableModel::QAbstractTableModel;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  // A new listing: the rows go, appends of earlier listings are ignored.
  void startListing(int listing);
  // rows[0] is record `first`; only what continues the list is taken.
  void append(int listing, const std::vector<JournalHeader>& rows);
  // The listing's final rows (the worker's own list): whatever did not arrive yet.
  void finish(int listing, const std::vector<JournalHeader>& rows);

  const std::vector<JournalHeader>& rows() const { return rows_; }
  const JournalHeader& row(int r) const { return rows_.at(static_cast<size_t>(r)); }

 private:
  int listing_ = 0;
  std::vector<JournalHeader> rows_;
};

// The date as the page shows it: the user's short date format; a date the
// module did not fill is the date type's day zero.
QString JournalDateText(const prom::CalendarDate& d);
