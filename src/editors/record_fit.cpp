/*
 * Words the status-bar refusals for texts that do not fit their record. PackRefusal measures the
 * packed length and compares it with the record width minus one terminator byte.
 */
#include "editors/record_fit.h"

#include "model/text_packing.h"
#include "transfer/transfer_texts.h"

std::string TextTooLongText(size_t stored, size_t limit) {
  return "Text je príliš dlhý: " + std::to_string(stored) + " bajtov, pole pojme najviac " +
         std::to_string(limit) + ". Nič sa nezapísalo.";
}

std::optional<std::string> PackRefusal(std::string_view bytes, size_t width) {
  const std::optional<size_t> stored = PackedLength(bytes);
  if (!stored) return std::string(kBadCommandText);
  // A zero-width record allows no stored byte at all, rather than wrapping to a huge limit.
  const size_t limit = width > 0 ? width - 1 : 0;
  if (*stored > limit) return TextTooLongText(*stored, limit);
  return std::nullopt;
}
