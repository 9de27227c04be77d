#pragma once
// Whether a text (module bytes, escapes still written out) fits the record it
// is to be packed into, and what the status bar says when it does not.
// Plain C++.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// "Text je príliš dlhý: 1250 bajtov, pole pojme najviac 1023. Nič sa nezapísalo."
std::string TextTooLongText(size_t stored, size_t limit);

// The refusal for a text that a record of `width` bytes cannot take: the
// too-long text naming the limit (width - 1 stored bytes), or "Nesprávny
// príkaz !" for a malformed escape. nullopt when the text fits.
std::optional<std::string> PackRefusal(std::string_view bytes, size_t width);
