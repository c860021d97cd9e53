#pragma once
// Date-time arithmetic shared by the client and the register server (no Qt):
// TDateTime (days since 1899-12-30, time of day as the fraction, 0 = not set),
// the packed TTimeLog integer and ISO 8601 texts.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct DateTimeParts {
  int Year = 0;
  int Month = 0;
  int Day = 0;
  int Hour = 0;
  int Minute = 0;
  int Second = 0;
  int Millisecond = 0;

  bool operator==(const DateTimeParts&) const = default;
};

bool IsValidDate(int year, int month, int day);
bool IsValidTime(int hour, int minute, int second, int millisecond);
int DaysInMonth(int year, int month);

// Day number of a civil date: 0 = 1899-12-30.
int64_t DateToDays(int year, int month, int day);

double EncodeDateTime(const DateTimeParts& parts);
// Whether a TDateTime lies within the calendar of years 1 to 9999 (a finite number).
bool IsCalendarDateTime(double value);
// The value when it lies within the calendar, else 0 (no date).
double CalendarDateTimeOrZero(double value);
// Rounded to the millisecond; the fraction of a negative value is its absolute time of day.
// A value outside the calendar gives all parts 0.
DateTimeParts DecodeDateTime(double value);

int64_t PackTimeLog(const DateTimeParts& parts);
DateTimeParts UnpackTimeLog(int64_t value);
// 0 for 0 and for a value outside the calendar.
int64_t DateTimeToTimeLog(double value);
double TimeLogToDateTime(int64_t value);

// The wire form of a date-time field: "" for 0 and outside the calendar, "yyyy-mm-dd" for a
// whole day, "Thh:nn:ss" for a time alone, "yyyy-mm-ddThh:nn:ss" otherwise; ".zzz" appended
// when asked.
std::string DateTimeToIso(double value, bool withMilliseconds = false);

struct IsoDateTime {
  DateTimeParts Parts;
  std::optional<int> OffsetMinutes;  // +hh:mm / -hh:mm after the time; Z gives 0
  bool HasTime = false;              // a time was read
  size_t Length = 0;                 // characters read, the zone included
};

// Reads yyyy-mm-dd, yyyymmdd or yyyy/mm/dd, optionally followed by "T" or a blank and
// hh:nn[:ss] or hhnnss with an optional .fraction, or a time alone as "Thh:nn:ss".
// Trailing text after the time (a zone, for instance) is reported as an offset when it is
// one, and otherwise ignored. Nothing when the text does not start with a valid date-time.
std::optional<IsoDateTime> ParseIso(std::string_view text);

// ParseIso without the zone: 0 when the text is no valid date-time.
double IsoToDateTime(std::string_view text);
