/*
 * Renders raw bytes as one line of text. Control bytes become escapes before the code-page-1250
 * conversion, and multi-line text is split and joined with a visible break mark.
 */
#include "model/shown_text.h"

#include "model/cp1250_text.h"
#include "model/text_packing.h"

std::string OneLineText(std::string_view bytes) {
  std::string kept;
  kept.reserve(bytes.size());
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    // Bytes 0x80 and up pass through to the conversion unchanged.
    if (b < 0x20 || b == 0x7F) {
      kept += '~' + std::to_string(b) + '~';
    } else {
      kept += c;
    }
  }
  return Cp1250ToUtf8(kept);
}

std::string OneLineMemo(std::string_view bytes) {
  std::string shown;
  bool first = true;
  for (const std::string& line : TextToMemoLines(bytes)) {
    if (!first) shown += " \u21B5 ";
    shown += OneLineText(line);
    first = false;
  }
  return shown;
}
