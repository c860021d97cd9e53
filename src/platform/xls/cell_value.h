#pragma once
// The value of a cell: nothing, a number, a text (UTF-8), a truth value or an error code.

#include <cstdint>
#include <string>
#include <variant>

namespace xls {

struct ErrorValue {
  uint8_t code = 0;  // 0x00 #NULL!, 0x07 #DIV/0!, 0x0F #VALUE!, 0x17 #REF!, 0x1D #NAME?, 0x24 #NUM!, 0x2A #N/A
  bool operator==(const ErrorValue&) const = default;
};

inline constexpr uint8_t kErrorDivZero = 0x07;
inline constexpr uint8_t kErrorValue = 0x0F;
inline constexpr uint8_t kErrorRef = 0x17;

using CellValue = std::variant<std::monostate, double, std::string, bool, ErrorValue>;

inline bool IsNull(const CellValue& value) { return std::holds_alternative<std::monostate>(value); }

}  // namespace xls
