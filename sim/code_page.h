#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// The module keeps its texts in code page 852.
std::string utf8ToCp852(std::string_view utf8);
// Byte in code page 852 -> the same letter in code page 1250 ('?' when it has none).
uint8_t cp852ToCp1250(uint8_t b);
