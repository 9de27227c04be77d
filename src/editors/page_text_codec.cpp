/*
 * Converts screen text to and from the module's bytes one character at a time: a character goes to
 * its code-page-1250 byte and then to the module's code page, and back again. Memos and escaped
 * fields go through the escape-notation conversions instead.
 */
#include "editors/page_text_codec.h"

#include <QPlainTextEdit>
#include <QStringList>
#include <QTextDocument>

#include "model/code_page.h"
#include "model/cp1250_text.h"
#include "model/text_packing.h"

namespace {

// Private-use characters standing for a module byte that has no code-page-1250 character.
constexpr char16_t kRawByteBase = 0xF800;

// Covers U+F800 ... U+F8FF, one character for each byte value 0 ... 255.
bool isRawByte(QChar c) { return c.unicode() >= kRawByteBase && c.unicode() <= kRawByteBase + 0xFF; }

}  // namespace

std::optional<std::string> PageTextToDevice(const QString& text, bool recode) {
  std::string out;
  out.reserve(static_cast<size_t>(text.size()));
  for (QChar c : text) {
    if (isRawByte(c)) {
      // Example: U+F8B3 is stored again as byte 0xB3, without any recoding.
      out.push_back(static_cast<char>(c.unicode() - kRawByteBase));
      continue;
    }
    const std::optional<unsigned char> byte = UnicodeToCp1250Byte(c.unicode());
    if (!byte) return std::nullopt;
    // Each byte is converted on its own; if one fails, the whole text fails rather than being
    // stored shortened.
    const std::optional<std::string> device =
        ToDeviceCodePageWhole(std::string(1, static_cast<char>(*byte)), recode);
    if (!device) return std::nullopt;
    out += *device;
  }
  return out;
}

QString PageTextFromDevice(const std::string& bytes, bool recode) {
  QString text;
  text.reserve(static_cast<qsizetype>(bytes.size()));
  for (char c : bytes) {
    const uint8_t b = static_cast<uint8_t>(c);
    // Without recoding, every byte has a 1250 reading, so the private-use fallback arises only
    // when an 852 byte has no 1250 byte.
    const std::optional<uint8_t> shown = recode ? Cp852ByteTo1250(b) : std::optional<uint8_t>(b);
    text += shown ? QChar(static_cast<char16_t>(Cp1250ByteToUnicode(*shown)))
                  : QChar(static_cast<char16_t>(kRawByteBase + b));
  }
  return text;
}

QString EscapeTextFromDevice(const std::string& text, bool recode) {
  return QString::fromStdString(Cp1250ToUtf8(FromDeviceCodePageEscaped(text, recode)));
}

std::optional<std::string> MemoTextToDevice(const QString& plainText, bool recode) {
  if (plainText.isEmpty()) return std::string();
  // Example: "A\nB" becomes "A\r\nB\r\n".
  QString full = plainText.split(QLatin1Char('\n')).join(QStringLiteral("\r\n"));
  full += QStringLiteral("\r\n");
  return PageTextToDevice(full, recode);
}

QString MemoTextFromDevice(const std::string& bytes, bool recode) {
  QStringList lines;
  for (const std::string& line : TextToMemoLines(FromDeviceCodePageEscaped(bytes, recode)))
    lines << QString::fromStdString(Cp1250ToUtf8(line));
  return lines.join(QLatin1Char('\n'));
}

QString MemoText(const QPlainTextEdit& memo) {
  QString text = memo.document()->toRawText();
  // toRawText keeps block breaks as U+2029 and soft breaks as U+2028; both become '\n' so the text
  // splits the way MemoTextToDevice expects.
  text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
  text.replace(QChar::LineSeparator, QLatin1Char('\n'));
  return text;
}
