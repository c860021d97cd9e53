/*
 * Reads the number texts of the server's JSON. Whole numbers go through WholeNumber after an
 * optional leading '+', three exact texts stand for non-finite doubles, and a float is told apart
 * by a fraction or exponent character.
 */
#include "platform/rest/json_values.h"

#include <limits>

#include "platform/rest/protocol/whole_number.h"

namespace {

// The whole of `text` as one number, a leading '+' allowed.
template <typename Number>
std::optional<Number> ParseWhole(std::string_view text) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  return WholeNumber<Number>(text);
}

}  // namespace

std::optional<int64_t> ParseJsonInteger(std::string_view text) { return ParseWhole<int64_t>(text); }

std::optional<double> ParseJsonNumber(std::string_view text) {
  // Only these exact, case-sensitive spellings are taken here; "nan" goes on to the general parse.
  if (text == "NaN") return std::numeric_limits<double>::quiet_NaN();
  if (text == "Infinity") return std::numeric_limits<double>::infinity();
  if (text == "-Infinity") return -std::numeric_limits<double>::infinity();
  return ParseWhole<double>(text);
}

bool IsJsonFloat(std::string_view text) { return text.find_first_of(".eE") != std::string_view::npos; }
