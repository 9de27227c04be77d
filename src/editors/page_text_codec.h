#pragma once
// Screen text <-> the single-byte texts the module stores. The screen shows a
// text as the code-page-1250 reading of its bytes; while automatic recoding
// is on the module holds code page 852 and the texts are converted on the way.
#include <QString>
#include <optional>
#include <string>

// One-line fields. nullopt when a character has no code-page-1250 byte
// (the page reports "Nesprávny príkaz !" and sends nothing).
std::optional<std::string> PageTextToDevice(const QString& text, bool recode);
QString PageTextFromDevice(const std::string& bytes, bool recode);

// Multi-line fields: the memo's lines, each followed by CR LF (none for an
// empty memo), and back: split at the line breaks, no empty last line for
// the final CR LF.
std::optional<std::string> MemoTextToDevice(const QString& plainText, bool recode);
QString MemoTextFromDevice(const std::string& bytes, bool recode);
