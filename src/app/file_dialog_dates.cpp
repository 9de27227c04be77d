/*
 * A proxy that passes the file model through unchanged except the display text of the
 * modified-date column, which it rewrites as a short date in the locale given at construction.
 */
#include "app/file_dialog_dates.h"

#include <QFileSystemModel>

namespace {
constexpr int kModifiedColumn = 3;  // QFileSystemModel: name, size, type, date modified
}

FileDialogDates::FileDialogDates(QLocale formats, QObject* parent)
    : QIdentityProxyModel(parent), formats_(std::move(formats)) {}

QVariant FileDialogDates::data(const QModelIndex& index, int role) const {
  if (role == Qt::DisplayRole && index.column() == kModifiedColumn) {
    if (const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel())) {
      const QDateTime modified = files->lastModified(mapToSource(index));
      // A time that is not valid falls through to the source model's own text, as does any source
      // that is not a QFileSystemModel.
      if (modified.isValid()) return formats_.toString(modified, QLocale::ShortFormat);
    }
  }
  return QIdentityProxyModel::data(index, role);
}
