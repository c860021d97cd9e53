#pragma once
// A text that is one integer and nothing else: no sign '+', no blanks, no trailing characters.

#include <charconv>
#include <cstdint>
#include <optional>
#include <string_view>

template <typename Integer>
std::optional<Integer> WholeNumber(std::string_view text, int base = 10) {
  Integer value = 0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value, base);
  if (result.ec != std::errc() || result.ptr != text.data() + text.size()) return std::nullopt;
  return value;
}

// A record or user ID: a whole number above zero.
inline std::optional<int64_t> PositiveId(std::string_view text) {
  const auto id = WholeNumber<int64_t>(text);
  if (!id || *id <= 0) return std::nullopt;
  return id;
}
