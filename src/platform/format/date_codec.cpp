/*
 * Converts between calendar parts and TDateTime doubles, whose whole part counts days from
 * 1899-12-30 and whose fraction is the time of day. It also converts the packed TTimeLog bit
 * layout and ISO 8601 text. DaysFromCivil and CivilFromDays count days from 1970-01-01, and
 * kEpochShift moves those counts to TDateTime days. Scanner is a small cursor over text. ParseIso
 * builds a date and time from it with ParseDatePart, ParseTimePart and ParseZone. The value 0
 * stands for "no date" in the TTimeLog and ISO functions.
 */
#include "platform/format/date_codec.h"

#include <cmath>
#include <cstdio>

namespace {

constexpr int64_t kMsPerDay = 86'400'000;

// Days from 1970-01-01 of a proleptic Gregorian date.
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
  // January and February count as the end of the previous year, so a leap day is always the last
  // day of its year.
  y -= m <= 2;
  // Floor division, so negative years fall into the era below.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  // Day of the year counted from March 1: March 1 gives 0, and January 1 gives (1530 + 2) / 5 =
  // 306.
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // Tracing 1970-01-01: y = 1969, era 4, yoe 369, doy 306, doe 135080, and 4 * 146097 + 135080 =
  // 719468, so the result is 0.
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

void CivilFromDays(int64_t z, int& year, int& month, int& day) {
  z += 719468;
  // Floor division again, for days before the first era.
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  // The year within the era, corrected for the leap days at 4-, 100- and 400-year boundaries.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  // mp counts from March, so 10 and 11 are January and February of the next year.
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  year = static_cast<int>(static_cast<int64_t>(yoe) + era * 400 + (month <= 2));
}

constexpr int64_t kEpochShift = 25569;  // 1970-01-01 as a TDateTime day number

class Scanner {
 public:
  explicit Scanner(std::string_view text) : text_(text) {}
  bool AtEnd() const { return pos_ >= text_.size(); }
  // Returns '\0' at the end of the text, so callers can peek without checking bounds.
  char Peek() const { return AtEnd() ? '\0' : text_[pos_]; }
  bool Accept(char c) {
    if (Peek() != c || AtEnd()) return false;
    ++pos_;
    return true;
  }
  // Exactly `count` decimal digits.
  bool Digits(int count, int& value) {
    // A text too short for `count` digits fails without moving the position.
    if (pos_ + count > text_.size()) return false;
    int v = 0;
    for (int i = 0; i < count; ++i) {
      const char c = text_[pos_ + i];
      // A non-digit also leaves the position unchanged.
      if (c < '0' || c > '9') return false;
      v = v * 10 + (c - '0');
    }
    pos_ += count;
    value = v;
    return true;
  }
  size_t Position() const { return pos_; }

 private:
  std::string_view text_;
  size_t pos_ = 0;
};

bool ParseDatePart(Scanner& s, DateTimeParts& p) {
  // Four year digits, then YYYY-MM-DD, YYYY/MM/DD or YYYYMMDD; the second separator must match the
  // first, so "2024-01/02" fails.
  if (!s.Digits(4, p.Year)) return false;
  char separator = s.Peek();
  if (separator == '-' || separator == '/') {
    s.Accept(separator);
    if (!s.Digits(2, p.Month) || !s.Accept(separator) || !s.Digits(2, p.Day)) return false;
  } else if (!s.Digits(2, p.Month) || !s.Digits(2, p.Day)) {
    return false;
  }
  return IsValidDate(p.Year, p.Month, p.Day);
}

bool ParseTimePart(Scanner& s, DateTimeParts& p) {
  if (!s.Digits(2, p.Hour)) return false;
  // Colons are optional but used throughout if used at all: "12:30:45" or "123045".
  const bool colons = s.Accept(':');
  if (!s.Digits(2, p.Minute)) return false;
  if (colons ? s.Accept(':') : (s.Peek() >= '0' && s.Peek() <= '9')) {
    if (!s.Digits(2, p.Second)) return false;
  }
  if (s.Accept('.')) {
    int digits = 0;
    int ms = 0;
    // Up to three fraction digits are read, then padded: ".1" gives 100.
    while (digits < 3 && s.Peek() >= '0' && s.Peek() <= '9') {
      int d = 0;
      s.Digits(1, d);
      ms = ms * 10 + d;
      ++digits;
    }
    if (digits == 0) return false;
    while (digits++ < 3) ms *= 10;
    while (s.Peek() >= '0' && s.Peek() <= '9') s.Accept(s.Peek());
    // Digits beyond the third are skipped without rounding: ".1239" gives 123.
    p.Millisecond = ms;
  }
  return IsValidTime(p.Hour, p.Minute, p.Second, p.Millisecond);
}

// A zone moves the scanner past it; anything else leaves the scanner where it was.
std::optional<int> ParseZone(Scanner& s) {
  // Z means offset 0.
  if (s.Accept('Z')) return 0;
  Scanner probe = s;
  const char sign = probe.Peek();
  if (sign != '+' && sign != '-') return std::nullopt;
  probe.Accept(sign);
  int hours = 0;
  int minutes = 0;
  if (!probe.Digits(2, hours)) return std::nullopt;
  Scanner minutesProbe = probe;
  const bool colon = minutesProbe.Accept(':');
  // Minutes are optional unless a colon follows the hours: "+05" gives 300, "+05:30" gives 330,
  // and "+05:" is no zone and leaves the scanner where it was.
  if (minutesProbe.Digits(2, minutes)) probe = minutesProbe;
  else if (colon) return std::nullopt;
  s = probe;
  const int offset = hours * 60 + minutes;
  return sign == '-' ? -offset : offset;
}

}  // namespace

int DaysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  // Gregorian rule: 1900 is not a leap year, 2000 is.
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return kDays[month - 1] + (month == 2 && leap ? 1 : 0);
}

bool IsValidDate(int year, int month, int day) {
  // Only years 1 to 9999 are valid.
  return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
         day <= DaysInMonth(year, month);
}

bool IsValidTime(int hour, int minute, int second, int millisecond) {
  return hour >= 0 && hour < 24 && minute >= 0 && minute < 60 && second >= 0 && second < 60 &&
         millisecond >= 0 && millisecond < 1000;
}

int64_t DateToDays(int year, int month, int day) {
  return DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) + kEpochShift;
}

double EncodeDateTime(const DateTimeParts& p) {
  const double days = static_cast<double>(DateToDays(p.Year, p.Month, p.Day));
  const double time =
      ((p.Hour * 3600.0 + p.Minute * 60.0 + p.Second) * 1000.0 + p.Millisecond) / kMsPerDay;
  // Before day 0, the time is subtracted, so the fraction's size is still the time of day: day -1
  // at 06:00 gives -1.25.
  return days < 0 ? days - time : days + time;
}

bool IsCalendarDateTime(double value) {
  // Each bound lies one day beyond the calendar, so times on 0001-01-01 (below its day number) and
  // on 9999-12-31 stay inside.
  static const double first = static_cast<double>(DateToDays(1, 1, 1)) - 1;
  static const double last = static_cast<double>(DateToDays(9999, 12, 31)) + 1;
  return std::isfinite(value) && value > first && value < last;
}

double CalendarDateTimeOrZero(double value) { return IsCalendarDateTime(value) ? value : 0; }

DateTimeParts DecodeDateTime(double value) {
  DateTimeParts p;
  if (!IsCalendarDateTime(value)) return p;
  double whole = std::trunc(value);
  // A fraction that rounds to a full day carries over: 23:59:59.9996 becomes 00:00:00.000 of the
  // next day, away from zero.
  int64_t ms = std::llround(std::fabs(value - whole) * kMsPerDay);
  if (ms >= kMsPerDay) {
    ms -= kMsPerDay;
    whole += value < 0 ? -1 : 1;
  }
  // The whole part is truncated toward zero, matching the sign convention of EncodeDateTime.
  CivilFromDays(static_cast<int64_t>(whole) - kEpochShift, p.Year, p.Month, p.Day);
  p.Hour = static_cast<int>(ms / 3'600'000);
  p.Minute = static_cast<int>(ms / 60'000 % 60);
  p.Second = static_cast<int>(ms / 1000 % 60);
  p.Millisecond = static_cast<int>(ms % 1000);
  return p;
}

int64_t PackTimeLog(const DateTimeParts& p) {
  // Bits from lowest up: seconds 6, minutes 6, hour 5, day - 1 5, month - 1 4, year from bit 26.
  return static_cast<int64_t>(p.Second) | static_cast<int64_t>(p.Minute) << 6 |
         static_cast<int64_t>(p.Hour) << 12 | static_cast<int64_t>(p.Day - 1) << 17 |
         static_cast<int64_t>(p.Month - 1) << 22 | static_cast<int64_t>(p.Year) << 26;
}

DateTimeParts UnpackTimeLog(int64_t value) {
  DateTimeParts p;
  p.Second = static_cast<int>(value & 63);
  p.Minute = static_cast<int>(value >> 6 & 63);
  p.Hour = static_cast<int>(value >> 12 & 31);
  p.Day = static_cast<int>(value >> 17 & 31) + 1;
  p.Month = static_cast<int>(value >> 22 & 15) + 1;
  // Only 12 year bits are read, so years up to 4095 survive the round trip.
  p.Year = static_cast<int>(value >> 26 & 4095);
  return p;
}

int64_t DateTimeToTimeLog(double value) {
  // 0 stays 0, so an empty date stays empty in both directions.
  if (value == 0 || !IsCalendarDateTime(value)) return 0;
  DateTimeParts p = DecodeDateTime(value);
  p.Millisecond = 0;
  return PackTimeLog(p);
}

double TimeLogToDateTime(int64_t value) {
  if (value == 0) return 0;
  const DateTimeParts p = UnpackTimeLog(value);
  // Fields that do not form a valid date and time give 0.
  if (!IsValidDate(p.Year, p.Month, p.Day) || !IsValidTime(p.Hour, p.Minute, p.Second, 0)) return 0;
  return EncodeDateTime(p);
}

std::string DateTimeToIso(double value, bool withMilliseconds) {
  if (value == 0 || !IsCalendarDateTime(value)) return {};
  const DateTimeParts p = DecodeDateTime(value);
  // A whole part of 0 means no date, and only "Thh:mm:ss" is written.
  const bool hasDate = std::trunc(value) != 0;
  const bool hasTime = p.Hour != 0 || p.Minute != 0 || p.Second != 0 || p.Millisecond != 0;
  char buffer[40];
  std::string result;
  if (hasDate) {
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", p.Year, p.Month, p.Day);
    result = buffer;
  }
  if (hasTime || !hasDate) {
    std::snprintf(buffer, sizeof buffer, "T%02d:%02d:%02d", p.Hour, p.Minute, p.Second);
    result += buffer;
    if (withMilliseconds) {
      std::snprintf(buffer, sizeof buffer, ".%03d", p.Millisecond);
      result += buffer;
    }
  }
  return result;
}

std::optional<IsoDateTime> ParseIso(std::string_view text) {
  Scanner s(text);
  IsoDateTime result;
  DateTimeParts& p = result.Parts;
  // Time-only text lands on day 0, 1899-12-30.
  if (s.Peek() == 'T') {
    s.Accept('T');
    if (!ParseTimePart(s, p)) return std::nullopt;
    result.HasTime = true;
    p.Year = 1899;
    p.Month = 12;
    p.Day = 30;
  } else {
    if (!ParseDatePart(s, p)) return std::nullopt;
    if (s.Accept('T')) {
      if (!ParseTimePart(s, p)) return std::nullopt;
      result.HasTime = true;
    } else if (s.Peek() == ' ') {
      // A space is taken as the date-time separator only when a valid time follows; otherwise the
      // scanner stays before the space.
      Scanner probe = s;
      probe.Accept(' ');
      DateTimeParts withTime = p;
      if (ParseTimePart(probe, withTime)) {
        s = probe;
        p = withTime;
        result.HasTime = true;
      }
    }
  }
  result.OffsetMinutes = ParseZone(s);
  // Length tells callers how much text was read, so they can check what follows.
  result.Length = s.Position();
  return result;
}

double IsoToDateTime(std::string_view text) {
  const auto parsed = ParseIso(text);
  // Text that fails gives 0; the zone offset is not applied to the value.
  return parsed ? EncodeDateTime(parsed->Parts) : 0;
}
