/*
 * Checks the text conversions against FormatSettings. It covers integers and floats in the
 * settings' decimal separator and two-digit years expanded by century window and reference year.
 * It also covers dates read in the settings' field order, and TextToDateTime's fallback to a plain
 * day count. RussianIn pins window 99 and a given reference year, so the expected two-digit
 * expansions hold in every run. The last test reads settings from real locales and checks the date
 * separator and order each one yields.
 */
#include <gtest/gtest.h>

#include "platform/format/conversions.h"
#include "platform/format/date_codec.h"

namespace {

// With window 99 and reference 2024 the span is 1925 to 2024, so "25" expands to 1925 and "24" to
// 2024.
FormatSettings RussianIn(int year) {
  FormatSettings settings = FormatSettings::Russian();
  settings.TwoDigitYearCenturyWindow = 99;
  settings.ReferenceYear = year;
  return settings;
}

TEST(StrToInt, AcceptsOnlyWholeIntegers) {
  struct Case { const char* text; bool ok; int value; };
  // Leading blanks pass and trailing ones fail; "$" and "0x" read hex ("$1F" is 31); the int range
  // is accepted exactly, 2147483648 overflows; non-ASCII digits are rejected. The minimum is
  // written as -2147483647 - 1 because 2147483648 does not fit an int literal.
  const Case cases[] = {
      {"17", true, 17}, {"-5", true, -5}, {"+5", true, 5}, {"  42", true, 42}, {"$1F", true, 31},
      {"0x10", true, 16}, {"2147483647", true, 2147483647}, {"-2147483648", true, -2147483647 - 1},
      {"2147483648", false, 0}, {"", false, 0}, {"abc", false, 0}, {"12 ", false, 0},
      {"1.5", false, 0}, {"-", false, 0}, {"$", false, 0}, {"١٢", false, 0},
  };
  for (const Case& c : cases) {
    int value = 0;
    EXPECT_EQ(TryStrToInt(QString::fromUtf8(c.text), value), c.ok) << c.text;
    // Value is only checked on success; its content after a failed parse is not asserted.
    if (c.ok) {
      EXPECT_EQ(value, c.value) << c.text;
    }
  }
  // The throwing form reports the same rejection as EConvertError.
  EXPECT_THROW(StrToInt(QStringLiteral("abc")), EConvertError);
  qint64 big = 0;
  // 135832315166 exceeds 32 bits; it is also the packed time log of 31 Jan 2024 10:20:30 in
  // date_codec_test.
  EXPECT_TRUE(TryStrToInt64(QStringLiteral("135832315166"), big));
  EXPECT_EQ(big, 135832315166);
}

TEST(StrToFloat, UsesTheDecimalSeparatorOfTheSettings) {
  const FormatSettings russian = FormatSettings::Russian();
  FormatSettings english = FormatSettings::FromLocale(QLocale(QLocale::English, QLocale::UnitedStates));
  // Only the settings' separator is accepted, so "1.8" fails in Russian and "1,8" in English;
  // surrounding blanks and an exponent are allowed, empty text and a bare "e" are not.
  EXPECT_DOUBLE_EQ(StrToFloat(QStringLiteral("1,8"), russian), 1.8);
  EXPECT_DOUBLE_EQ(StrToFloat(QStringLiteral(" -2,5E2 "), russian), -250);
  EXPECT_THROW(StrToFloat(QStringLiteral("1.8"), russian), EConvertError);
  EXPECT_DOUBLE_EQ(StrToFloat(QStringLiteral("1.8"), english), 1.8);
  EXPECT_THROW(StrToFloat(QStringLiteral("1,8"), english), EConvertError);
  EXPECT_THROW(StrToFloat(QString(), russian), EConvertError);
  EXPECT_THROW(StrToFloat(QStringLiteral("1e"), russian), EConvertError);
}

TEST(FloatToStr, WritesShortestTextWithTheSeparator) {
  const FormatSettings russian = FormatSettings::Russian();
  // Integral values drop the fraction; very large and very small magnitudes switch to E notation
  // without a plus sign or padding, as 1E20 and 1,5E-5.
  EXPECT_EQ(FloatToStr(1.8, russian), QStringLiteral("1,8"));
  EXPECT_EQ(FloatToStr(2, russian), QStringLiteral("2"));
  EXPECT_EQ(FloatToStr(-0.25, russian), QStringLiteral("-0,25"));
  EXPECT_EQ(FloatToStr(1e20, russian), QStringLiteral("1E20"));
  EXPECT_EQ(FloatToStr(1.5e-5, russian), QStringLiteral("1,5E-5"));
}

TEST(TwoDigitYears, FollowTheCenturyWindow) {
  struct Case { int window; int reference; int year; int expected; };
  // The 100-year span starts at reference minus window: window 50 with 2024 covers 1974 to 2073,
  // so 74 gives 1974 and 73 gives 2073; window 0 covers 2024 to 2123, so 30 gives 2030.
  const Case cases[] = {
      {99, 2024, 24, 2024}, {99, 2024, 25, 1925}, {99, 2024, 0, 2000}, {99, 2024, 99, 1999},
      {50, 2024, 74, 1974}, {50, 2024, 73, 2073}, {0, 2024, 30, 2030},
  };
  for (const Case& c : cases) {
    FormatSettings settings;
    settings.TwoDigitYearCenturyWindow = c.window;
    settings.ReferenceYear = c.reference;
    EXPECT_EQ(ExpandTwoDigitYear(c.year, settings), c.expected) << c.window << " " << c.year;
  }
}

TEST(StrToDateTime, ReadsDatesInTheSettingsOrder) {
  const FormatSettings russian = RussianIn(2024);
  FormatSettings american = FormatSettings::FromLocale(QLocale(QLocale::English, QLocale::UnitedStates));
  american.ReferenceYear = 2024;
  struct Case { const FormatSettings* settings; const char* text; DateTimeParts expected; };
  // Russian order is day.month.year; a missing year takes the reference year ("05.06" is 5 June
  // 2024); seconds and fractions are optional; the American settings read month/day/year.
  const Case cases[] = {
      {&russian, "01.02.25", {1925, 2, 1}},
      {&russian, "01.02.24", {2024, 2, 1}},
      {&russian, "1.2.2024", {2024, 2, 1}},
      {&russian, "05.06", {2024, 6, 5}},
      {&russian, "05.06.2023 14:30", {2023, 6, 5, 14, 30}},
      {&russian, " 05.06.2023 14:30:15.5 ", {2023, 6, 5, 14, 30, 15, 500}},
      {&american, "6/5/2023", {2023, 6, 5}},
  };
  for (const Case& c : cases) {
    double value = 0;
    ASSERT_TRUE(TryStrToDateTime(QString::fromUtf8(c.text), *c.settings, value)) << c.text;
    EXPECT_EQ(DecodeDateTime(value), c.expected) << c.text;
  }
  // Rejected: empty text, 31 February, a lone number, the wrong separator, hour 25 and trailing
  // junk after the time.
  for (const char* text : {"", "31.02.2024", "1", "01-02-2024", "01.02.2024 25:00", "01.02.2024 x"}) {
    double value = 0;
    EXPECT_FALSE(TryStrToDateTime(QString::fromUtf8(text), russian, value)) << text;
  }
}

TEST(TextToDateTime, FallsBackToOwnParsingAndDayCounts) {
  const FormatSettings russian = RussianIn(2024);
  EXPECT_EQ(TextToDateTime(QStringLiteral("01.05.2024"), russian), EncodeDateTime({2024, 5, 1}));
  EXPECT_EQ(TextToDateTime(QStringLiteral("01.02.25"), russian), EncodeDateTime({1925, 2, 1}));
  // Text that is no date falls back to a plain number taken as a day count, with the Russian
  // decimal comma; 45413 is 1 May 2024 in date_codec_test, and text that is neither throws.
  EXPECT_EQ(TextToDateTime(QStringLiteral("45413"), russian), 45413);
  EXPECT_DOUBLE_EQ(TextToDateTime(QStringLiteral("45413,5"), russian), 45413.5);
  EXPECT_THROW(TextToDateTime(QStringLiteral("вчера"), russian), EConvertError);
}

}  // namespace

// Locales whose own short date uses other characters still get a numeric separator; the C locale
// ends up with '.' and day-month-year.
TEST(FormatSettings, DateSeparatorIsNumericInEveryLocale) {
  struct Case { QLocale locale; QChar separator; DateOrder order; };
  const Case cases[] = {
      {QLocale(QLocale::Russian, QLocale::Russia), u'.', DateOrder::DayMonthYear},
      {QLocale(QLocale::English, QLocale::UnitedStates), u'/', DateOrder::MonthDayYear},
      {QLocale(QLocale::German, QLocale::Germany), u'.', DateOrder::DayMonthYear},
      {QLocale::c(), u'.', DateOrder::DayMonthYear},
  };
  for (const Case& c : cases) {
    const FormatSettings settings = FormatSettings::FromLocale(c.locale);
    EXPECT_EQ(settings.DateSeparator, c.separator) << c.locale.name().toStdString();
    EXPECT_EQ(settings.Order, c.order) << c.locale.name().toStdString();
  }
  // The C-locale settings, with the reference year pinned, must still parse a dotted date in
  // day-month-year order.
  FormatSettings c = FormatSettings::FromLocale(QLocale::c());
  c.ReferenceYear = 2024;
  double value = 0;
  ASSERT_TRUE(TryStrToDateTime(QStringLiteral("05.06.2023"), c, value));
  EXPECT_EQ(DecodeDateTime(value), (DateTimeParts{2023, 6, 5}));
}
