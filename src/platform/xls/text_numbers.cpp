/*
 * Reads a cell text as a number when it is a plain number or percentage, a time of day, or an ISO
 * date with optional time, giving dates as day numbers of the workbook's date system.
 * ReadTextAsNumber trims blanks, answers no-number for digit-free text and tries the three parsers
 * in that order; each must use up the whole text. The Take helpers read from the front or back of
 * a string_view and shrink it only on success.
 */
#include "platform/xls/text_numbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <string>

#include "platform/format/date_codec.h"

namespace xls {

namespace {

constexpr double kSecondsPerDay = 86400;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Only blanks are trimmed; tabs and other white space stay and make the parsers fail.
std::string_view Trim(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// Reads 1 to maxDigits digits from the front of text.
std::optional<int> TakeDigits(std::string_view& text, size_t maxDigits) {
  size_t count = 0;
  while (count < text.size() && count < maxDigits && IsDigit(text[count])) ++count;
  // Fails when more digits follow than maxDigits allows: "12345" with four fails rather than
  // reading 1234.
  if (count == 0 || (count < text.size() && IsDigit(text[count]))) return std::nullopt;
  int value = 0;
  std::from_chars(text.data(), text.data() + count, value);
  text.remove_prefix(count);
  return value;
}

bool TakeChar(std::string_view& text, char c) {
  if (text.empty() || text.front() != c) return false;
  text.remove_prefix(1);
  return true;
}

bool TakeSuffix(std::string_view& text, std::string_view suffix) {
  if (text.size() < suffix.size()) return false;
  std::string_view tail = text.substr(text.size() - suffix.size());
  // Only the text's letters are uppercased, so the suffix must be given in capitals; "3:00 pm"
  // matches "PM".
  if (!std::equal(tail.begin(), tail.end(), suffix.begin(),
                  [](char a, char b) { return (a >= 'a' && a <= 'z' ? char(a - 32) : a) == b; }))
    return false;
  text.remove_suffix(suffix.size());
  return true;
}

std::optional<double> PlainNumber(std::string_view text) {
  bool percent = !text.empty() && text.back() == '%';
  if (percent) text = Trim(text.substr(0, text.size() - 1));
  bool negative = false;
  // The sign is taken off by hand so "+5" parses, and the following check then refuses a second
  // sign as well as words such as "inf".
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty() || !(IsDigit(text.front()) || text.front() == '.')) return std::nullopt;
  double value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
  if (negative) value = -value;
  // "12.5%" gives 0.125; from_chars with the general format also takes exponents, so "1e3" gives
  // 1000.
  return percent ? value / 100 : value;
}

// h:mm or h:mm:ss[.fff], optionally followed by AM or PM; the fraction of a day.
std::optional<double> TimeOfDay(std::string_view text) {
  bool afternoon = false, twelveHour = false;
  // "2:30 PM" drops its suffix and reads hour 2, minute 30; the twelve-hour rule makes 2 % 12 + 12
  // = 14, so (50400 + 1800) / 86400 ≈ 0.604. "12:00 AM" gives 0.
  if (TakeSuffix(text, "PM")) afternoon = twelveHour = true;
  else if (TakeSuffix(text, "AM")) twelveHour = true;
  text = Trim(text);
  std::optional<int> hour = TakeDigits(text, 2);
  if (!hour || !TakeChar(text, ':')) return std::nullopt;
  std::optional<int> minute = TakeDigits(text, 2);
  if (!minute || *minute > 59) return std::nullopt;
  double second = 0;
  if (TakeChar(text, ':')) {
    std::optional<int> whole = TakeDigits(text, 2);
    if (!whole || *whole > 59) return std::nullopt;
    second = *whole;
    if (TakeChar(text, '.')) {
      // The fraction must be digits to the end, is read as "0." plus those digits, and ends the
      // time text.
      if (text.empty() || !std::all_of(text.begin(), text.end(), IsDigit)) return std::nullopt;
      std::string fraction = "0." + std::string(text);
      double value = 0;
      std::from_chars(fraction.data(), fraction.data() + fraction.size(), value);
      second += value;
      text = {};
    }
  }
  if (!text.empty()) return std::nullopt;
  if (twelveHour) {
    if (*hour == 0 || *hour > 12) return std::nullopt;
    *hour = *hour % 12 + (afternoon ? 12 : 0);
  } else if (*hour > 23) {
    return std::nullopt;
  }
  return (*hour * 3600.0 + *minute * 60.0 + second) / kSecondsPerDay;
}

// yyyy-mm-dd, optionally followed by a blank and a time of day; the day number.
std::optional<double> IsoDate(std::string_view text, DateSystem system) {
  std::optional<int> year = TakeDigits(text, 4);
  // A year of exactly four digits from 1000 up, then month and day of one or two digits that
  // IsValidDate must accept.
  if (!year || *year < 1000 || !TakeChar(text, '-')) return std::nullopt;
  std::optional<int> month = TakeDigits(text, 2);
  if (!month || !TakeChar(text, '-')) return std::nullopt;
  std::optional<int> day = TakeDigits(text, 2);
  if (!day || !IsValidDate(*year, *month, *day)) return std::nullopt;
  double time = 0;
  if (!text.empty()) {
    if (text.front() != ' ') return std::nullopt;
    std::optional<double> fraction = TimeOfDay(Trim(text));
    if (!fraction) return std::nullopt;
    time = *fraction;
  }
  // Days before the first day each system counts (and the 1900 system's first two months,
  // which hold a day that never was) are left to the programs.
  double date = double(DateToDays(*year, *month, *day));
  // A date before the first day the system counts, or before 1900-03-01 in the 1900 system, is
  // refused.
  if (date < (system == DateSystem::k1904 ? k1904DateOffset : double(DateToDays(1900, 3, 1)))) return std::nullopt;
  return ToDayNumber(date, system) + time;
}

}  // namespace

TextNumber ReadTextAsNumber(std::string_view text, DateSystem system) {
  text = Trim(text);
  // Text without any digit, the empty text included, is no number; text with digits that no parser
  // takes stays undecided, e.g. "12 apples".
  if (std::none_of(text.begin(), text.end(), IsDigit)) return TextIsNoNumber{};
  // The order matters: "2024-01-05" fails as a plain number (from_chars stops at "-"), and as a
  // time (four digits before the colon), then reads as a date.
  if (std::optional<double> number = PlainNumber(text)) return *number;
  if (std::optional<double> time = TimeOfDay(text)) return *time;
  if (std::optional<double> date = IsoDate(text, system)) return *date;
  return TextIsUndecided{};
}

}  // namespace xls
