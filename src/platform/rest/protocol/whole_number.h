#pragma once
// A text that is one number and nothing else: no sign '+', no blanks, no trailing characters.

#include <charconv>
#include <optional>
#include <string_view>

// The whole text as a Number; `format` is what std::from_chars takes after the value (an
// integer's base, a floating-point number's format). Nothing when anything else is in the text
// or the number does not fit.
template <typename Number, typename... Format>
std::optional<Number> WholeNumber(std::string_view text, Format... format) {
  Number value{};
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value, format...);
  if (result.ec != std::errc() || result.ptr != text.data() + text.size()) return std::nullopt;
  return value;
}
