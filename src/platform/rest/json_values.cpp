#include "platform/rest/json_values.h"

#include <charconv>
#include <limits>

namespace {

// The whole of `text` as one number, a leading '+' allowed.
template <typename Number>
std::optional<Number> ParseWhole(std::string_view text) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  Number value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

std::optional<int64_t> ParseJsonInteger(std::string_view text) { return ParseWhole<int64_t>(text); }

std::optional<double> ParseJsonNumber(std::string_view text) {
  if (text == "NaN") return std::numeric_limits<double>::quiet_NaN();
  if (text == "Infinity") return std::numeric_limits<double>::infinity();
  if (text == "-Infinity") return -std::numeric_limits<double>::infinity();
  return ParseWhole<double>(text);
}

bool IsJsonFloat(std::string_view text) { return text.find_first_of(".eE") != std::string_view::npos; }
