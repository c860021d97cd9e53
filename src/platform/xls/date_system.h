#pragma once
// The two date systems of workbooks. Dates pass through the library's interface as days since
// 1899-12-30 with the time of day as the fraction; cells hold the day number of the workbook's
// system: the same number in the 1900 system, days since 1904-01-01 in the 1904 system.

namespace xls {

enum class DateSystem { k1900, k1904 };

// 1904-01-01 is day 1462 after 1899-12-30.
inline constexpr double k1904DateOffset = 1462;

inline double ToDayNumber(double date, DateSystem system) {
  return system == DateSystem::k1904 ? date - k1904DateOffset : date;
}

inline double FromDayNumber(double dayNumber, DateSystem system) {
  return system == DateSystem::k1904 ? dayNumber + k1904DateOffset : dayNumber;
}

}  // namespace xls
