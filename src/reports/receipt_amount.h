#pragma once
// Amounts on the "Doklad" page: typed and shown with the user's decimal
// separator, kept as whole cents so that rounding and sums are exact.
// Plain C++.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace receipt {

// Optional sign, digits, the separator and digits (either side may be
// missing, not both); blanks around the number are ignored. The value is
// rounded to two decimals, halves away from zero. nullopt: not a number, or
// more digits than an amount can have.
std::optional<int64_t> ParseAmount(std::string_view text, char separator);

// Two decimals with the separator ("%.2f" in the user's notation). Zero has
// no sign: "-0.004" rounds to "0.00".
std::string FormatAmount(int64_t cents, char separator);

// The copies field: a whole number from 1 to 100 (what its up-down control
// offers); blanks around it are ignored.
constexpr int kMinCopies = 1;
constexpr int kMaxCopies = 100;
std::optional<int> ParseCopies(std::string_view text);

}  // namespace receipt
