#pragma once
// Bytes from the module or a file as one line of screen or terminal text:
// the code-page-1250 reading of the printable bytes, and the escape notation
// ("~27~") for every byte without a printable form, line breaks included, so
// that nothing read can move the cursor or start a terminal sequence.
#include <string>
#include <string_view>

std::string OneLineText(std::string_view bytes);

// Multi-line texts (lines ended by CR LF): the lines in one line, each break
// shown as " ↵ ".
std::string OneLineMemo(std::string_view bytes);
