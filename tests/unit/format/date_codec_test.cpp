/*
 * Checks the date codec in several parts. It packs date parts into bit fields of an integer time
 * log. It turns dates into day numbers counted from 30 Dec 1899, with the time of day as the
 * fraction, and decodes them rounded to the millisecond. It writes and parses ISO text, reporting
 * offset, consumed length and whether a time was read. It also pins the calendar range, outside
 * which values decode to empty parts, empty text and a zero time log.
 */
#include <gtest/gtest.h>

#include <limits>

#include "platform/format/date_codec.h"

namespace {

TEST(TimeLog, PacksKnownValues) {
  struct Case { DateTimeParts parts; int64_t packed; };
  // As the last case shows, the year sits from bit 26, month minus 1 from bit 22, day minus 1 from
  // bit 17, hour from bit 12, minute from bit 6 and second in the low bits; 1 Jan 2024 is just
  // 2024 << 26.
  const Case cases[] = {
      {{2014, 6, 28, 11, 50, 22}, 135181810838},
      {{2024, 1, 31, 10, 20, 30}, 135832315166},
      {{2024, 1, 1}, int64_t{2024} << 26},
      {{2024, 12, 31, 23, 59, 59},
       (int64_t{2024} << 26) + (11 << 22) + (30 << 17) + (23 << 12) + (59 << 6) + 59},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PackTimeLog(c.parts), c.packed);
    EXPECT_EQ(UnpackTimeLog(c.packed), c.parts);
    // The year must come back from the 12 bits starting at bit 26.
    EXPECT_EQ(UnpackTimeLog(c.packed).Year, (c.packed >> 26) & 4095);
  }
}

TEST(TimeLog, RoundTripsThroughDateTime) {
  const double value = EncodeDateTime({2023, 6, 5, 14, 30, 15});
  EXPECT_EQ(TimeLogToDateTime(DateTimeToTimeLog(value)), value);
  // Zero converts to zero both ways, so an empty date stays empty as a time log.
  EXPECT_EQ(DateTimeToTimeLog(0), 0);
  EXPECT_EQ(TimeLogToDateTime(0), 0);
}

TEST(DateTime, EncodesDayNumbers) {
  // Day 0 is 30 Dec 1899, so 1 Jan 1900 is 2 and the day before day 0 is -1; noon adds 0.5.
  EXPECT_EQ(EncodeDateTime({1899, 12, 30}), 0);
  EXPECT_EQ(EncodeDateTime({1900, 1, 1}), 2);
  EXPECT_EQ(EncodeDateTime({2024, 5, 1}), 45413);
  EXPECT_DOUBLE_EQ(EncodeDateTime({2024, 5, 1, 12}), 45413.5);
  EXPECT_EQ(EncodeDateTime({1899, 12, 29}), -1);
}

TEST(DateTime, DecodesWithMillisecondRounding) {
  EXPECT_EQ(DecodeDateTime(45413.5), (DateTimeParts{2024, 5, 1, 12, 0, 0, 0}));
  // One tenth of a millisecond before midnight rounds to the next day.
  EXPECT_EQ(DecodeDateTime(45413 + (86'400'000 - 0.1) / 86'400'000.0), (DateTimeParts{2024, 5, 2}));
  // A negative value: the fraction is the time of day of the truncated day.
  EXPECT_EQ(DecodeDateTime(-1.25), (DateTimeParts{1899, 12, 29, 6, 0, 0, 0}));
  // The last millisecond of a leap day survives the round trip without rounding into the next day.
  EXPECT_EQ(DecodeDateTime(EncodeDateTime({2000, 2, 29, 23, 59, 59, 999})), (DateTimeParts{2000, 2, 29, 23, 59, 59, 999}));
}

TEST(Iso, WritesTheWireForms) {
  // Zero writes nothing; a whole day writes the date alone; milliseconds appear only when asked;
  // day zero with a time writes only the "T" part.
  EXPECT_EQ(DateTimeToIso(0), "");
  EXPECT_EQ(DateTimeToIso(EncodeDateTime({2024, 1, 31})), "2024-01-31");
  EXPECT_EQ(DateTimeToIso(EncodeDateTime({2024, 1, 31, 10, 20, 30})), "2024-01-31T10:20:30");
  EXPECT_EQ(DateTimeToIso(EncodeDateTime({2024, 1, 31, 10, 20, 30, 456}), true), "2024-01-31T10:20:30.456");
  EXPECT_EQ(DateTimeToIso(EncodeDateTime({1899, 12, 30, 10, 20, 30})), "T10:20:30");
}

TEST(Iso, ReadsTheAcceptedForms) {
  struct Case { const char* text; DateTimeParts parts; std::optional<int> offset; };
  // Accepted: basic or extended date, "/" separators, "T" or a space before the time, optional
  // seconds and fractions, "Z" as offset 0, and ±hh:mm or ±hhmm given in minutes; text after a
  // complete value is ignored and a lone time gets day zero.
  const Case cases[] = {
      {"2024-01-31", {2024, 1, 31}, std::nullopt},
      {"20240131", {2024, 1, 31}, std::nullopt},
      {"2024/01/31", {2024, 1, 31}, std::nullopt},
      {"2024-01-31T10:20:30", {2024, 1, 31, 10, 20, 30}, std::nullopt},
      {"2024-01-31 10:20:30", {2024, 1, 31, 10, 20, 30}, std::nullopt},
      {"2024-01-31T102030", {2024, 1, 31, 10, 20, 30}, std::nullopt},
      {"2024-01-31T10:20", {2024, 1, 31, 10, 20}, std::nullopt},
      {"2024-05-01T00:00:00.000Z", {2024, 5, 1}, 0},
      {"2024-05-01T00:00:00.5Z", {2024, 5, 1, 0, 0, 0, 500}, 0},
      {"2024-05-01T10:00:00+03:00", {2024, 5, 1, 10}, 180},
      {"2024-05-01T10:00:00-0130", {2024, 5, 1, 10}, -90},
      {"2024-05-01T10:00:00 trailing", {2024, 5, 1, 10}, std::nullopt},
      {"T10:20:30", {1899, 12, 30, 10, 20, 30}, std::nullopt},
  };
  for (const Case& c : cases) {
    const auto parsed = ParseIso(c.text);
    ASSERT_TRUE(parsed) << c.text;
    EXPECT_EQ(parsed->Parts, c.parts) << c.text;
    EXPECT_EQ(parsed->OffsetMinutes, c.offset) << c.text;
  }
}

TEST(DateCodec, ValuesOutsideTheCalendarDecodeToNoParts) {
  struct Case { double value; bool inCalendar; };
  // The calendar runs from 1 Jan of year 1 (-693593) to the end of 31 Dec 9999 (just under
  // 2958466); -693593.5 is inside because a negative fraction is a time of the truncated day;
  // infinity and NaN are outside.
  const Case cases[] = {
      {0, true}, {45413.75, true}, {-693593.0, true}, {-693593.5, true}, {2958465.999, true},
      {2958466.0, false}, {-693594.0, false}, {4.033333333331351818103e21, false}, {-1e300, false},
      {std::numeric_limits<double>::infinity(), false}, {std::numeric_limits<double>::quiet_NaN(), false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsCalendarDateTime(c.value), c.inCalendar) << c.value;
    // The "or zero" form returns zero exactly when the value is outside the calendar or already
    // zero.
    EXPECT_EQ(CalendarDateTimeOrZero(c.value) == 0, !c.inCalendar || c.value == 0) << c.value;
    // Values outside the calendar are also checked to decode to empty parts, write empty ISO text
    // and pack to a zero time log.
    if (c.inCalendar) continue;
    EXPECT_EQ(DecodeDateTime(c.value), DateTimeParts{}) << c.value;
    EXPECT_EQ(DateTimeToIso(c.value), "") << c.value;
    EXPECT_EQ(DateTimeToTimeLog(c.value), 0) << c.value;
  }
  EXPECT_EQ(DecodeDateTime(-693593.0), (DateTimeParts{1, 1, 1}));
  EXPECT_EQ(DecodeDateTime(2958465.0), (DateTimeParts{9999, 12, 31}));
}

TEST(Iso, TellsWhatItRead) {
  struct Case { const char* text; size_t length; bool hasTime; };
  // Length counts the characters consumed; an incomplete offset such as "-" or "+03:" is left
  // unread, so the length stops at the seconds (19), while "+03" without minutes is taken whole
  // (22).
  const Case cases[] = {
      {"2024-05-18", 10, false},       {"2024-05-18x", 10, false},          {"2024-05-18 16:34", 16, true},
      {"2024-05-18 x", 10, false},     {"20240518T163405Z", 16, true},      {"2024-05-18T16:34:05+03", 22, true},
      {"2024-05-18T16:34:05-", 19, true}, {"2024-05-18T16:34:05+03:", 19, true}, {"T10:20", 6, true},
  };
  for (const Case& c : cases) {
    const auto parsed = ParseIso(c.text);
    ASSERT_TRUE(parsed) << c.text;
    EXPECT_EQ(parsed->Length, c.length) << c.text;
    EXPECT_EQ(parsed->HasTime, c.hasTime) << c.text;
  }
}

TEST(Iso, RejectsWhatIsNoDate) {
  // Zero marks text that is no full date: a year alone, month 13, 30 February, a two-digit year, a
  // one-digit day, hour 25 or minute 61.
  for (const char* text : {"", "2024", "2024-13-01", "2024-02-30", "24-01-31", "abc", "2024-01-3",
                           "T25:00:00", "2024-01-31T10:61:00Z"}) {
    EXPECT_EQ(IsoToDateTime(text), 0) << text;
  }
}

}  // namespace
