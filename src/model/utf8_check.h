#pragma once
// Whether bytes are well-formed UTF-8: no overlong forms, no surrogates,
// nothing beyond U+10FFFF, no sequence cut short. Plain C++.
#include <string_view>

bool IsValidUtf8(std::string_view bytes);
