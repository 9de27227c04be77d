#include "firmware/flash_file_read.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "firmware/firmware_texts.h"

FileRead ReadWholeFile(const QString& path, size_t maxBytes, std::vector<uint8_t>& bytes) {
  bytes.clear();
  QFile file(path);
  if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) return FileRead::Missing;
  // One byte more than allowed tells a long file from one of the largest size.
  const QByteArray data = file.read(static_cast<qint64>(maxBytes) + 1);
  if (static_cast<size_t>(data.size()) > maxBytes) return FileRead::TooLong;
  bytes.assign(data.begin(), data.end());
  return FileRead::Ok;
}

QString FindBootLoaderFile(const QString& programDir, const QStringList& dataDirs) {
  QStringList dirs{programDir};
  dirs += dataDirs;
  for (const QString& dir : dirs) {
    if (dir.isEmpty()) continue;
    const QString path = QDir(dir).filePath(QString::fromLatin1(kBootLoaderFileName));
    if (QFileInfo(path).isFile()) return path;
  }
  return {};
}
