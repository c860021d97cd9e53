#pragma once
// A record or user ID in a text.

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/rest/protocol/whole_number.h"

// A whole number above zero, as WholeNumber reads it.
inline std::optional<int64_t> PositiveId(std::string_view text) {
  const auto id = WholeNumber<int64_t>(text);
  if (!id || *id <= 0) return std::nullopt;
  return id;
}
