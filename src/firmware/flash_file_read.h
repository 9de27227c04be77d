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

// The boot-loader file: beside the executable first, then in the given
// folders (the system's data folders of the tool); empty when none has it.
QString FindBootLoaderFile(const QString& programDir, const QStringList& dataDirs);
