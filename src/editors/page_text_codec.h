#pragma once
// Screen text <-> the single-byte texts the module stores. The screen shows a
// text as the code-page-1250 reading of its bytes; while automatic recoding
// is on the module holds code page 852 and the texts are converted on the way.
// Whatever the module holds is shown so that saving it unedited stores the
// same bytes again.
#include <QString>
#include <optional>
#include <string>

class QPlainTextEdit;

// One-line fields. A byte that code page 1250 lacks while recoding is on (852
// box drawing) shows as the private-use character U+F800 + byte and is stored
// again as that byte. nullopt when a character has no byte in the module's
// code page (the page reports "Nesprávny príkaz !" and sends nothing): a
// shortened text is never stored as if it were whole.
std::optional<std::string> PageTextToDevice(const QString& text, bool recode);
QString PageTextFromDevice(const std::string& bytes, bool recode);
// One-line fields in the escape notation: such a byte shows as its escape.
QString EscapeTextFromDevice(const std::string& text, bool recode);

// Multi-line fields: the memo's lines, each followed by CR LF (none for an
// empty memo), and back: split at the line breaks, no empty last line for
// the final CR LF. Texts in the escape notation.
std::optional<std::string> MemoTextToDevice(const QString& plainText, bool recode);
QString MemoTextFromDevice(const std::string& bytes, bool recode);

// The memo's text as it stands, lines joined by '\n'. Unlike toPlainText()
// it keeps non-breaking spaces (0xA0, "á" in code page 852).
QString MemoText(const QPlainTextEdit& memo);
