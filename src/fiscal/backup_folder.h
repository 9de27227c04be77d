#pragma once
// The window's folder of automatic backups: <application data folder>/backups,
// the folder the command line uses too (service/backup_store.h).
#include <QString>

QString AutomaticBackupFolder();
