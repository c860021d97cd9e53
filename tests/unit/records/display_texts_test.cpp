/*
 * Checks the date and number texts shown to the user, and ConvertDateText. ConvertDateText reads
 * many date forms into the dd.mm.yyyy display form and throws EConvertError on any text it cannot
 * read. Dates are day counts held in doubles, with 30.12.1899 as day 0 and the fraction as time of
 * day. The conversion tests change the shared AppFormatSettings(), so each one sets the fields it
 * relies on.
 */
#include <gtest/gtest.h>

#include <QDate>

#include "platform/format/conversions.h"
#include "platform/format/date_codec.h"
#include "records/app_constants.h"
#include "records/display_texts.h"

namespace {

TEST(DisplayTexts, DateTexts) {
  const double value = EncodeDateTime({2023, 6, 5, 14, 30, 59});
  EXPECT_EQ(GetDateText(true, value), QStringLiteral("05.06.2023 14:30"));
  EXPECT_EQ(GetDateText(false, value), QStringLiteral("05.06.2023"));
  // A zero date counts as no date, with or without time.
  EXPECT_EQ(GetDateText(false, 0), QStringLiteral("отсутствует"));
  EXPECT_EQ(GetDateText(true, 0), QStringLiteral("отсутствует"));
  // Ten characters: the dd.mm.yyyy form without time.
  EXPECT_EQ(GetNowText(false).size(), 10);
}

TEST(DisplayTexts, ConvertDateTextForms) {
  AppFormatSettings() = FormatSettings::Russian();
  // With window 99 and reference year 2024, two-digit years map to 1925 through 2024, so "25"
  // becomes 1925.
  AppFormatSettings().TwoDigitYearCenturyWindow = 99;
  AppFormatSettings().ReferenceYear = 2024;
  struct Case { const char* text; bool withTime; const char* expected; };
  // Offsets are applied to reach UTC: 01:20 at +03:00 is 22:20 the day before, and 01:20 at -01:30
  // is 02:50. A time alone falls on day 0, 30.12.1899. A plain number is a day count, so 45413 is
  // 01.05.2024.
  const Case cases[] = {
      {"", true, ""},
      {"2024-05-01T10:20:30", true, "01.05.2024 10:20"},
      {"2024-05-01T10:20:30Z", true, "01.05.2024 10:20"},
      {"2024-05-01T01:20:30+03:00", true, "30.04.2024 22:20"},
      {"2024-05-01T01:20:30-0130", true, "01.05.2024 02:50"},
      {"2024-05-01T10:20:30.000Z", false, "01.05.2024"},
      {"2024-05-18 16:34:05", true, "18.05.2024 16:34"},
      {"2024-05-18 16:34", true, "18.05.2024 16:34"},
      {"2024-05-18T16:34", true, "18.05.2024 16:34"},
      {"2024-05-18T163405", true, "18.05.2024 16:34"},
      {"2024-05-18T16:34:05.123", true, "18.05.2024 16:34"},
      {"19900101", false, "01.01.1990"},
      {"20240518", true, "18.05.2024 00:00"},
      {"20240518T163405", true, "18.05.2024 16:34"},
      {"2024/05/18", false, "18.05.2024"},
      {"2024/05/18 16:34:05", true, "18.05.2024 16:34"},
      {"2024-02-29", false, "29.02.2024"},
      {"T10:20:30", true, "30.12.1899 10:20"},
      {"01.05.2024", false, "01.05.2024"},
      {"2006-05-02", false, "02.05.2006"},
      {"2024-05-01", true, "01.05.2024 00:00"},
      {"01.02.25", false, "01.02.1925"},
      {"45413", false, "01.05.2024"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ConvertDateText(QString::fromUtf8(c.text), c.withTime), QString::fromUtf8(c.expected)) << c.text;
  }
}

TEST(DisplayTexts, ConvertDateTextRefusesWhatIsNoDate) {
  AppFormatSettings() = FormatSettings::Russian();
  AppFormatSettings().ReferenceYear = 2024;
  // Each is refused: a bad month, day, hour or minute, Feb 29 outside a leap year, year 0,
  // trailing text, an empty time or offset, "Z" without a time, numbers beyond the calendar, nan,
  // inf, and a word.
  for (const char* text : {"2024-13-01T00:00", "2024-05-18x", "2024-05-18 x", "2024-05-18 ", "2024-05-18T",
                           "2024-05-18T16:34:05x", "2024-05-18T16:34:05+", "2024-05-18Z", "2024-02-30",
                           "2023-02-29", "20240230", "2024-05-18T24:00:00", "2024-05-18T16:60", "0000-01-01",
                           "T25:00", "9999999", "-700000", "1e300", "nan", "inf", "31.02.2024", "завтра"}) {
    EXPECT_THROW(ConvertDateText(QString::fromUtf8(text), true), EConvertError) << text;
  }
}

TEST(DisplayTexts, DateTextOutsideTheCalendarIsNoDate) {
  // 2958465 is 31.12.9999 and -693593 is 01.01.0001, so a value one day past either end, or far
  // beyond it, gives the no-date text.
  for (const double value : {1e300, -1e300, 4.033333333331351818103e21, 2958466.0, -693594.0}) {
    EXPECT_EQ(GetDateText(true, value), QStringLiteral("отсутствует")) << value;
  }
  // The fraction is the time of day, so 2958465.5 is still 31.12.9999.
  EXPECT_EQ(GetDateText(false, 2958465.5), QStringLiteral("31.12.9999"));
  EXPECT_EQ(GetDateText(false, -693593.0), QStringLiteral("01.01.0001"));
}

TEST(DisplayTexts, StartUpSetsTheCenturyWindow) {
  AppFormatSettings().TwoDigitYearCenturyWindow = 50;
  // InitializeDateConversion sets window 99 and reference year 0. The range then ends at the
  // current year, so next year's two digits fall a century back.
  InitializeDateConversion();
  EXPECT_EQ(AppFormatSettings().TwoDigitYearCenturyWindow, 99);
  EXPECT_EQ(AppFormatSettings().ReferenceYear, 0);
  const int nextYear = QDate::currentDate().year() % 100 + 1;
  EXPECT_EQ(ExpandTwoDigitYear(nextYear % 100, AppFormatSettings()), QDate::currentDate().year() + 1 - 100);
}

TEST(DisplayTexts, FloatTexts) {
  struct Case { int precision; float value; const char* expected; };
  // The value is first rounded to the given number of significant digits and is then shown with
  // two decimals. So 12.345 at 3 digits is 12.3, shown as "12.30", and 1.97 at 1 or 2 digits is
  // "2.00". 12345 has more integer digits than 3 and falls to exponent form.
  const Case cases[] = {
      {3, 1.97f, "1.97"}, {3, 1.8f, "1.80"}, {3, 2.0f, "2.00"}, {3, 1.98f, "1.98"},
      {3, 12.345f, "12.30"}, {3, 0.001234f, "0.00"}, {3, -1.5f, "-1.50"}, {3, 0.0f, "0.00"},
      {1, 1.97f, "2.00"}, {2, 1.97f, "2.00"}, {5, 1.97f, "1.97"}, {3, 999.4f, "999.00"},
      {3, 12345.0f, "1.23E+04"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GetFloatText(c.precision, c.value), QString::fromLatin1(c.expected)) << c.precision << " " << c.value;
  }
  // The program's version is written as the build names it.
  EXPECT_EQ(GetVersionText(AppVersion), QStringLiteral(" v") + AppVersionText);
}

}  // namespace
