#include "editors/page_text_codec.h"

#include <QStringList>

#include "model/code_page.h"
#include "model/cp1250_text.h"
#include "model/text_packing.h"

std::optional<std::string> PageTextToDevice(const QString& text, bool recode) {
  const std::optional<std::string> bytes = Utf8ToCp1250(text.toStdString());
  if (!bytes) return std::nullopt;
  return ToDeviceCodePage(*bytes, recode);
}

QString PageTextFromDevice(const std::string& bytes, bool recode) {
  return QString::fromStdString(Cp1250ToUtf8(FromDeviceCodePage(bytes, recode)));
}

std::optional<std::string> MemoTextToDevice(const QString& plainText, bool recode) {
  if (plainText.isEmpty()) return std::string();
  QString full = plainText.split(QLatin1Char('\n')).join(QStringLiteral("\r\n"));
  full += QStringLiteral("\r\n");
  return PageTextToDevice(full, recode);
}

QString MemoTextFromDevice(const std::string& bytes, bool recode) {
  QStringList lines;
  for (const std::string& line : TextToMemoLines(FromDeviceCodePage(bytes, recode)))
    lines << QString::fromStdString(Cp1250ToUtf8(line));
  return lines.join(QLatin1Char('\n'));
}
