/*
 * Checks ReadTextAsNumber against a table of texts, each read under the 1900 or 1904 date system.
 * Each row expects one TextNumber outcome: a double; TextIsNoNumber for text that is plainly not a
 * number; or TextIsUndecided for text whose reading would depend on locale or falls outside a
 * valid time or date.
 */
#include <gtest/gtest.h>

#include "platform/format/date_codec.h"
#include "platform/xls/text_numbers.h"

namespace {

struct TextCase {
  const char* text;
  xls::DateSystem system;
  xls::TextNumber expected;
};

constexpr xls::DateSystem k1900 = xls::DateSystem::k1900;
constexpr xls::DateSystem k1904 = xls::DateSystem::k1904;
// TextNumber holds either a double or one of two tag types, so these named values let a table row
// give either outcome next to a plain number.
const xls::TextNumber kNoNumber = xls::TextIsNoNumber{};
const xls::TextNumber kUndecided = xls::TextIsUndecided{};

TEST(TextNumbers, ReadsWhatEveryLocaleReadsAndLeavesTheRestUndecided) {
  // The 1904 row expects the same date 1462 days lower, and "12:00" adds half a day, 0.5.
  const double march15 = double(DateToDays(2023, 3, 15));
  const TextCase cases[] = {
      {"15", k1900, 15.0},
      {" 15.43 ", k1900, 15.43},
      {"-2.5e3", k1900, -2500.0},
      {"+.5", k1900, 0.5},
      {"50%", k1900, 0.5},
      {"15:43", k1900, (15 * 60 + 43) / 1440.0},
      {"15:43:09", k1900, (15 * 3600 + 43 * 60 + 9) / 86400.0},
      {"15:43:09.5", k1900, (15 * 3600 + 43 * 60 + 9.5) / 86400.0},
      {"3:43 PM", k1900, (15 * 60 + 43) / 1440.0},
      {"12:30 am", k1900, 30 / 1440.0},
      {"2023-03-15", k1900, march15},
      {"2023-3-15", k1904, march15 - 1462},
      {"2023-03-15 12:00", k1900, march15 + 0.5},
      {"", k1900, kNoNumber},
      {"   ", k1900, kNoNumber},
      {"text", k1900, kNoNumber},
      {"TRUE", k1900, kNoNumber},
      {"Иванов", k1900, kNoNumber},
      {"1,5", k1900, kUndecided},            // a decimal comma or a thousands separator
      {"1 000", k1900, kUndecided},
      {"18.01.2019", k1900, kUndecided},     // day.month.year in some locales only
      {"01/18/2019", k1900, kUndecided},
      {"18-Jan-2019", k1900, kUndecided},    // month names depend on the language
      {"15.43.09", k1900, kUndecided},
      {"15-43", k1900, kUndecided},
      {"25:00", k1900, kUndecided},
      {"13:00 PM", k1900, kUndecided},
      {"0:30 AM", k1900, kUndecided},
      {"15:60", k1900, kUndecided},
      {"2023-02-30", k1900, kUndecided},
      {"1900-01-15", k1900, kUndecided},     // before the 1900 system's day that never was
      {"1903-12-31", k1904, kUndecided},     // before the 1904 system's first day
      {"2023-03-15T12:00", k1900, kUndecided},
      {"12abc", k1900, kUndecided},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.text);
    xls::TextNumber read = xls::ReadTextAsNumber(c.text, c.system);
    // Comparing alternatives first makes the std::get below safe: ASSERT ends the test at the
    // first mismatch instead of letting std::get throw std::bad_variant_access.
    ASSERT_EQ(read.index(), c.expected.index());
    if (const double* number = std::get_if<double>(&c.expected)) {
      // Fractions of a day are not exact in binary, for example 15:43 is 943/1440, hence a
      // tolerance rather than exact equality.
      EXPECT_NEAR(std::get<double>(read), *number, 1e-9);
    }
  }
}

}  // namespace
