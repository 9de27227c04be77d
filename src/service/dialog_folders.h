#pragma once
// The folder each kind of file was last opened from or saved to, kept in the
// settings file ([Folders] <kind>=<folder>), so that a file dialog opens
// where the technician last worked with that kind of file.
#include <string>

class IniProfile;

// The remembered folder of kind; empty when none is remembered.
std::string RememberedFolder(const IniProfile& ini, const std::string& kind);
// Remembers the folder of filePath for kind (an empty kind remembers nothing).
void RememberFolder(IniProfile& ini, const std::string& kind, const std::string& filePath);
