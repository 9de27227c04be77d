#pragma once
// The file dialog's "modified" column as the rest of the window writes dates.
// Qt's file model formats it with the system locale, which under "C" /
// "POSIX" is an English month-first date beside Slovak captions.
#include <QIdentityProxyModel>
#include <QLocale>

class FileDialogDates : public QIdentityProxyModel {
 public:
  explicit FileDialogDates(QLocale formats, QObject* parent = nullptr);
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

 private:
  QLocale formats_;
};
