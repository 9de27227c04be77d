/*
 * Serves the journal headers as a flat table and controls how rows arrive from a listing.
 * startListing clears the rows and records the listing number; append and finish compare that
 * number and drop anything from an older listing. append keeps only the part of a batch that
 * continues the list, so repeated or overlapping batches add each record once, and finish then
 * overwrites rows that changed and appends what never arrived.
 */
#include "reports/journal_rows_model.h"

#include <QDate>
#include <QLocale>

QString JournalDateText(const prom::CalendarDate& d) {
  const QDate date = d.isNull() ? QDate(1899, 12, 30) : QDate(d.year, d.month, d.day);
  return QLocale().toString(date, QLocale::ShortFormat);
}

int JournalRowsModel::rowCount(const QModelIndex& parent) const {
  // A valid parent gives zero rows, so views treat the model as flat with no child rows.
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int JournalRowsModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

QVariant JournalRowsModel::data(const QModelIndex& index, int role) const {
  // Guards against an index past the end, for example one a view still holds after startListing
  // cleared the rows.
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const JournalHeader& h = rows_[static_cast<size_t>(index.row())];
  // Numeric columns are right-aligned; the date keeps the view's default alignment.
  if (role == Qt::TextAlignmentRole)
    return index.column() == Date ? QVariant() : QVariant(Qt::AlignRight | Qt::AlignVCenter);
  // Accessible text is the same as the displayed text; every other role gives an empty value.
  if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole) return {};
  switch (index.column()) {
    case Index: return QString::number(h.recordIndex);
    case Number: return QString::number(h.number);
    case Date: return JournalDateText(h.date);
    case Start: return QString::number(h.textStart);
    case End: return QString::number(h.textEnd);
    case First: return QString::number(h.firstDocument);
    case Last: return QString::number(h.lastAccount);
    default: return {};
  }
}

QVariant JournalRowsModel::headerData(int section, Qt::Orientation orientation, int role) const {
  // Vertical headers and non-display roles go to the base class.
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return QAbstractTableModel::headerData(section, orientation, role);
  switch (section) {
    case Index: return QStringLiteral("Hlavička č.");
    case Number: return QStringLiteral("Položka");
    case Date: return QStringLiteral("Dátum");
    case Start: return QStringLiteral("Adresa");
    case End: return QStringLiteral("Koncová adr.");
    case First: return QStringLiteral("Prvý doklad");
    case Last: return QStringLiteral("Posledný účet");
    default: return {};
  }
}

void JournalRowsModel::startListing(int listing) {
  beginResetModel();
  listing_ = listing;
  rows_.clear();
  endResetModel();
}

void JournalRowsModel::append(int listing, const std::vector<JournalHeader>& rows) {
  if (listing != listing_ || rows.empty()) return;
  const int64_t first = rows.front().recordIndex;
  const int64_t have = static_cast<int64_t>(rows_.size());
  // Example: with 10 rows, a batch starting at record 8 with 5 rows skips 2 and adds records 10 to
  // 12; one starting at 12 leaves a gap and is dropped; one starting at 3 with 5 rows ends at 8
  // and adds nothing.
  if (first > have || first + static_cast<int64_t>(rows.size()) <= have) return;
  const size_t skip = static_cast<size_t>(have - first);
  const int from = static_cast<int>(rows_.size());
  // The last row passed to beginInsertRows is inclusive, hence the minus one.
  beginInsertRows({}, from, from + static_cast<int>(rows.size() - skip) - 1);
  rows_.insert(rows_.end(), rows.begin() + static_cast<std::ptrdiff_t>(skip), rows.end());
  endInsertRows();
}

void JournalRowsModel::finish(int listing, const std::vector<JournalHeader>& rows) {
  if (listing != listing_) return;
  // The list only grows; a row the worker changed later (the mark that moved on) is updated.
  if (rows.size() < rows_.size()) return;
  for (size_t i = 0; i < rows_.size(); ++i) {
    if (rows_[i] == rows[i]) continue;
    rows_[i] = rows[i];
    const int r = static_cast<int>(i);
    emit dataChanged(index(r, 0), index(r, ColumnCount - 1));
  }
  // The remainder goes through append, so it is added only if its first recordIndex equals the
  // current row count.
  if (rows.size() > rows_.size()) {
    std::vector<JournalHeader> rest(rows.begin() + static_cast<std::ptrdiff_t>(rows_.size()), rows.end());
    append(listing, rest);
  }
}
