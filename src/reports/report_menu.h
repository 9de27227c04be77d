#pragma once
// The report menu of "Uzávierky": the module's own reports (sent, nothing
// read back) and the two text queries whose replies fill the output box.
// Plain C++.
#include <cstddef>
#include <string>
#include <string_view>

#include "transfer/transfer_texts.h"

inline constexpr const char* kDailyClosingCommand = "\x1B" "dYes";  // "Denná uzávierka"
inline constexpr const char* kXReportCommand = "\x1Bx";             // "Priebežná uzávierka (X)"
inline constexpr const char* kLastClosingCommand = "\x1B" "D";      // "Posledná denná"
inline constexpr const char* kLastReceiptCommand = "\x1B" "c";      // "Posledný bloček"

inline constexpr const char* kTextFetchedText = "Stahovanie dokončené";

enum class TextQuery { Info, LastDocument };  // ESC I, ESC Q

// Every reply starts with this many bytes; fewer is a failed query.
inline constexpr size_t kTextReplyPrefix = 10;

std::string TextQueryCommand(TextQuery query);
// The most the rest of the reply may hold.
size_t TextQueryRestLimit(TextQuery query);

// The output box's text (code page 1250 bytes) from the two parts of a reply:
// each part ends at its first 0x00 and is converted from the module's code
// page while recoding is on; the last document loses the last two characters
// of its first part (its line end) before the rest is appended.
std::string AssembleTextReply(TextQuery query, std::string_view prefix, std::string_view rest, bool recode);
