#pragma once
// Screen text <-> the single-byte texts the module stores. The screen holds
// Unicode; the module holds code page 1250 bytes, or code page 852 while
// automatic recoding is on.
#include <QString>
#include <optional>
#include <string>

// nullopt when a character has no code-page-1250 byte (nothing may be sent).
std::optional<std::string> PageTextToDevice(const QString& text, bool recode);
QString PageTextFromDevice(const std::string& bytes, bool recode);
