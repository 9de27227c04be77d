/*
 * Reads a flash file whole into memory under a size cap, and finds the boot-loader file by
 * checking a deduplicated list of folders in order, the program's own folder first.
 */
#include "firmware/flash_file_read.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "firmware/firmware_texts.h"

FileRead ReadWholeFile(const QString& path, size_t maxBytes, std::vector<uint8_t>& bytes) {
  bytes.clear();
  QFile file(path);
  // An empty path is Missing before any open; bytes stays empty on every failure because it was
  // cleared first.
  if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) return FileRead::Missing;
  // One byte more than allowed tells a long file from one of the largest size.
  const QByteArray data = file.read(static_cast<qint64>(maxBytes) + 1);
  if (static_cast<size_t>(data.size()) > maxBytes) return FileRead::TooLong;
  bytes.assign(data.begin(), data.end());
  return FileRead::Ok;
}

QStringList BootLoaderFolders(const QString& programDir, const QStringList& dataDirs) {
  QStringList dirs;
  for (const QString& dir : QStringList{programDir} + dataDirs) {
    if (dir.isEmpty()) continue;
    const QString clean = QDir::cleanPath(dir);
    // Folders are compared after cleanPath, so "a/b/" and "a/./b" count once.
    if (!dirs.contains(clean)) dirs << clean;
  }
  return dirs;
}

QString FindBootLoaderFile(const QString& programDir, const QStringList& dataDirs) {
  for (const QString& dir : BootLoaderFolders(programDir, dataDirs)) {
    const QString path = QDir(dir).filePath(QString::fromLatin1(kBootLoaderFileName));
    if (QFileInfo(path).isFile()) return path;
  }
  return {};
}
