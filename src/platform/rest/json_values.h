#pragma once
// Numbers as the register server writes them in JSON, read without regard to the C locale.

#include <cstdint>
#include <optional>
#include <string_view>

// A whole decimal number with an optional sign; nothing when anything else is in the text
// or it does not fit in 64 bits.
std::optional<int64_t> ParseJsonInteger(std::string_view text);
// A JSON number, or one of the texts "NaN", "Infinity", "-Infinity".
std::optional<double> ParseJsonNumber(std::string_view text);
// Whether a JSON number text has a fraction or an exponent.
bool IsJsonFloat(std::string_view text);
