#pragma once
// The "Zaokrúhlenie" page's two commands. Plain C++, pure functions.
#include <string>
#include <string_view>
#include <vector>

namespace rounding {

constexpr int kRuleCount = 3;
constexpr int kValueCount = 6;  // valid number and coefficient of each rule

inline const std::string kReadRoundingCommand = "\x1B!z";

// The reply's values in order (rule 1 valid number, rule 1 coefficient,
// rule 2 ...): each runs up to a CR and the character after the CR (the LF)
// is skipped. At most six; a last value without CR runs to the end.
std::vector<std::string> SplitRoundingReply(std::string_view reply);

// ESC + z, the rule digit, the valid number, CR, the coefficient, CR.
std::string WriteRoundingRuleCommand(int rule, std::string_view validNumber,
                                     std::string_view coefficient);

// True for one digit, a point and four digits (the fields' edit mask filled).
bool IsCompleteRoundingValue(std::string_view text);

}  // namespace rounding
