/*
 * Joins "backups" to Qt's writable application data location, without creating it.
 */
#include "fiscal/backup_folder.h"

#include <QDir>
#include <QStandardPaths>

QString AutomaticBackupFolder() {
  return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).filePath(QStringLiteral("backups"));
}
