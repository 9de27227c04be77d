/*
 * Maps each text query to its escape command and rest limit, and joins a reply's two parts into
 * output text, cutting each part at its limit and its first NUL.
 */
#include "reports/report_menu.h"

#include "model/code_page.h"

namespace {

std::string_view untilNul(std::string_view part) {
  const size_t nul = part.find('\0');
  return nul == std::string_view::npos ? part : part.substr(0, nul);
}

}  // namespace

std::string TextQueryCommand(TextQuery query) { return query == TextQuery::Info ? "\x1BI" : "\x1BQ"; }

size_t TextQueryRestLimit(TextQuery query) { return query == TextQuery::Info ? 1000 : 10000; }

std::string AssembleTextReply(TextQuery query, std::string_view prefix, std::string_view rest, bool recode) {
  std::string text = FromDeviceCodePage(untilNul(prefix.substr(0, kTextReplyPrefix)), recode);
  // Clamped, so a head of zero or one character becomes empty.
  if (query == TextQuery::LastDocument) text.resize(text.size() >= 2 ? text.size() - 2 : 0);
  text += FromDeviceCodePage(untilNul(rest.substr(0, TextQueryRestLimit(query))), recode);
  return text;
}
