#pragma once
// Reading the firmware and boot-loader files: each is read whole, once, and
// checked and sent from that copy, so a file changed on disk meanwhile
// cannot mix two versions.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

enum class FileRead { Ok, Missing, TooLong };

// Reads at most maxBytes; a longer file is TooLong (its bytes are not kept).
FileRead ReadWholeFile(const QString& path, size_t maxBytes, std::vector<uint8_t>& bytes);

// Where the boot-loader file is looked for: beside the executable first, then
// the given folders (the tool's data folders), each once, in that order.
QStringList BootLoaderFolders(const QString& programDir, const QStringList& dataDirs);

// The first of those folders that holds "bootkb6100.bin"; empty when none has it.
QString FindBootLoaderFile(const QString& programDir, const QStringList& dataDirs);
