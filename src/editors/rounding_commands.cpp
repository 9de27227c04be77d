/*
 * Builds and parses the rounding commands' text. It also checks that a value fills the one-digit,
 * point, four-digit mask.
 */
#include "editors/rounding_commands.h"

namespace rounding {

std::vector<std::string> SplitRoundingReply(std::string_view reply) {
  std::vector<std::string> values;
  size_t pos = 0;
  while (pos < reply.size() && values.size() < kValueCount) {
    const size_t cr = reply.find('\r', pos);
    if (cr == std::string_view::npos) {
      values.emplace_back(reply.substr(pos));
      break;
    }
    values.emplace_back(reply.substr(pos, cr - pos));
    // The byte after CR is skipped unchecked: "1.0000\r\n2.5000" gives two values, and a reply
    // ending in "\r" ends the loop with no empty extra value.
    pos = cr + 2;  // CR and the LF after it
  }
  return values;
}

std::string WriteRoundingRuleCommand(int rule, std::string_view validNumber,
                                     std::string_view coefficient) {
  std::string cmd = "\x1B+z";
  cmd += std::to_string(rule);
  cmd.append(validNumber);
  cmd.push_back('\r');
  cmd.append(coefficient);
  cmd.push_back('\r');
  return cmd;
}

bool IsCompleteRoundingValue(std::string_view text) {
  if (text.size() != 6 || text[1] != '.') return false;
  for (size_t i = 0; i < text.size(); ++i)
    if (i != 1 && (text[i] < '0' || text[i] > '9')) return false;
  return true;
}

}  // namespace rounding
