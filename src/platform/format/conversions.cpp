/*
 * Parses integers, floats and dates from text under FormatSettings, and formats floats back. Every
 * parser is strict: the whole text must match, or the Try form returns false and leaves `value`
 * untouched, while the plain form throws EConvertError with the quoted text. Dates come back as
 * TDateTime doubles built by EncodeDateTime. TextToDateTime tries the locale, then the program's
 * own day/month/year parser, then a plain day number. ScanNumber and ScanTime are shared helpers
 * that advance a position through the text.
 */
#include "platform/format/conversions.h"

#include <QDateTime>
#include <QList>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "platform/format/date_codec.h"

namespace {

// Yields -1 both for a non-digit and for a digit the base does not have, such as 'A' in base 10.
int DigitValue(QChar c, int base) {
  const char16_t u = c.unicode();
  int v = -1;
  if (u >= u'0' && u <= u'9') v = u - u'0';
  else if (u >= u'a' && u <= u'f') v = u - u'a' + 10;
  else if (u >= u'A' && u <= u'F') v = u - u'A' + 10;
  return v >= 0 && v < base ? v : -1;
}

bool ParseInteger(const QString& text, qint64 min, qint64 max, qint64& value) {
  // Only leading spaces are skipped; a trailing blank fails at the digit loop.
  qsizetype i = 0;
  const qsizetype n = text.size();
  while (i < n && text[i] == u' ') ++i;
  bool negative = false;
  // The sign comes before any hex prefix, as in "-$FF".
  if (i < n && (text[i] == u'+' || text[i] == u'-')) negative = text[i++] == u'-';
  int base = 10;
  if (i < n && text[i] == u'$') {
    base = 16;
    ++i;
  } else if (i + 1 < n && text[i] == u'0' && (text[i + 1] == u'x' || text[i + 1] == u'X')) {
    // "0x" needs two characters, so a lone "0" stays decimal.
    base = 16;
    i += 2;
  }
  // A sign or prefix with no digits, or empty text, fails here.
  if (i >= n) return false;
  // Accumulate as a negative number so that the minimum fits.
  qint64 result = 0;
  for (; i < n; ++i) {
    const int d = DigitValue(text[i], base);
    if (d < 0) return false;
    // Rejects a digit when result * base - d would fall below the minimum; the truncating division
    // rounds this negative bound toward zero, which is its ceiling, so exactly the values that fit
    // pass.
    if (result < (std::numeric_limits<qint64>::min() + d) / base) return false;
    result = result * base - d;
  }
  if (!negative) {
    // 2^63 has no positive counterpart: "9223372036854775808" fails here, while
    // "-9223372036854775808" passes.
    if (result == std::numeric_limits<qint64>::min()) return false;
    result = -result;
  }
  // The narrower int range is checked here, so TryStrToInt refuses "3000000000" even though it
  // fits in 64 bits.
  if (result < min || result > max) return false;
  value = result;
  return true;
}

struct DateNumber {
  int Value = 0;
  int Digits = 0;
};

bool ScanNumber(const QString& text, qsizetype& pos, DateNumber& number) {
  number = {};
  // isDigit also accepts digits of other scripts, so only ASCII is scanned.
  while (pos < text.size() && text[pos].isDigit() && text[pos].unicode() < 128) {
    // At most nine digits are read, so Value stays below 10^9 and fits an int.
    if (number.Digits == 9) return false;
    number.Value = number.Value * 10 + (text[pos].unicode() - u'0');
    ++number.Digits;
    ++pos;
  }
  return number.Digits > 0;
}

bool ScanTime(const QString& text, qsizetype& pos, QChar separator, double& time) {
  DateNumber hour, minute, second, ms;
  if (!ScanNumber(text, pos, hour)) return false;
  if (pos >= text.size() || text[pos] != separator) return false;
  ++pos;
  if (!ScanNumber(text, pos, minute)) return false;
  if (pos < text.size() && text[pos] == separator) {
    ++pos;
    if (!ScanNumber(text, pos, second)) return false;
    if (pos < text.size() && text[pos] == u'.') {
      ++pos;
      if (!ScanNumber(text, pos, ms) || ms.Digits > 3) return false;
      // Fractions are scaled to milliseconds: ".5" gives 500 and ".05" gives 50.
      for (int d = ms.Digits; d < 3; ++d) ms.Value *= 10;
    }
  }
  if (!IsValidTime(hour.Value, minute.Value, second.Value, ms.Value)) return false;
  // Day 1899-12-30 is TDateTime day 0, so the result is only the day fraction; 12:00 gives 0.5.
  time = EncodeDateTime({1899, 12, 30, hour.Value, minute.Value, second.Value, ms.Value});
  return true;
}

}  // namespace

EConvertError::EConvertError(const QString& message) : std::runtime_error(message.toStdString()) {}

QString Quoted(const QString& text) { return u'\'' + text + u'\''; }

bool TryStrToInt64(const QString& text, qint64& value) {
  return ParseInteger(text, std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max(),
                      value);
}

bool TryStrToInt(const QString& text, int& value) {
  qint64 v = 0;
  if (!ParseInteger(text, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), v)) {
    return false;
  }
  value = static_cast<int>(v);
  return true;
}

int StrToInt(const QString& text) {
  int value = 0;
  if (!TryStrToInt(text, value)) {
    throw EConvertError(Quoted(text) + QStringLiteral(" is not a valid integer value"));
  }
  return value;
}

qint64 StrToInt64(const QString& text) {
  qint64 value = 0;
  if (!TryStrToInt64(text, value)) {
    throw EConvertError(Quoted(text) + QStringLiteral(" is not a valid integer value"));
  }
  return value;
}

bool TryStrToFloat(const QString& text, const FormatSettings& settings, double& value) {
  const QString trimmed = text.trimmed();
  QByteArray plain;
  plain.reserve(trimmed.size());
  qsizetype i = 0;
  const qsizetype n = trimmed.size();
  auto digits = [&] {
    const qsizetype start = i;
    while (i < n && trimmed[i].unicode() >= u'0' && trimmed[i].unicode() <= u'9') {
      plain.append(static_cast<char>(trimmed[i++].unicode()));
    }
    return i - start;
  };
  // A copy is built with '.' as the decimal point whatever the settings' separator, so strtod
  // parses a plain form.
  if (i < n && (trimmed[i] == u'+' || trimmed[i] == u'-')) plain.append(static_cast<char>(trimmed[i++].unicode()));
  qsizetype mantissa = digits();
  if (i < n && trimmed[i] == settings.DecimalSeparator) {
    ++i;
    plain.append('.');
    mantissa += digits();
  }
  // At least one mantissa digit is needed: ".5" and "5." pass, while "." and "" fail.
  if (mantissa == 0) return false;
  if (i < n && (trimmed[i] == u'e' || trimmed[i] == u'E')) {
    ++i;
    plain.append('e');
    if (i < n && (trimmed[i] == u'+' || trimmed[i] == u'-')) plain.append(static_cast<char>(trimmed[i++].unicode()));
    // An exponent needs digits, so "1e" fails.
    if (digits() == 0) return false;
  }
  if (i != n) return false;
  const double result = std::strtod(plain.constData(), nullptr);
  // An overflow such as "1e400" becomes infinity and is refused.
  if (!std::isfinite(result)) return false;
  value = result;
  return true;
}

double StrToFloat(const QString& text, const FormatSettings& settings) {
  double value = 0;
  if (!TryStrToFloat(text, settings, value)) {
    throw EConvertError(Quoted(text) + QStringLiteral(" is not a valid floating point value"));
  }
  return value;
}

QString FloatToStr(double value, const FormatSettings& settings) {
  if (!std::isfinite(value)) return std::isnan(value) ? QStringLiteral("NAN") : value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
  char buffer[64];
  // %.15g gives the shortest text with up to 15 significant digits; 0.1 + 0.2 prints as "0.3".
  std::snprintf(buffer, sizeof buffer, "%.15g", value);
  QString text = QString::fromLatin1(buffer);
  const qsizetype e = text.indexOf(u'e');
  if (e >= 0) {
    // "1e+20" -> "1E20", "1e-05" -> "1E-5"
    QString mantissa = text.left(e);
    // toInt drops the '+' and the leading zeros of "e+05" or "e-05".
    const int exponent = text.mid(e + 1).toInt();
    text = mantissa + u'E' + QString::number(exponent);
  }
  // With ',' as separator, 1.8 becomes "1,8".
  text.replace(u'.', settings.DecimalSeparator);
  return text;
}

int ExpandTwoDigitYear(int year, const FormatSettings& settings) {
  // With year 2024 and window 50, the century base is 1974: 30 becomes 1930, which is below 1974
  // and so becomes 2030, while 80 stays 1980; with window 0, every year goes to 2000 plus the
  // year.
  const int century = settings.CurrentYear() - settings.TwoDigitYearCenturyWindow;
  year += century / 100 * 100;
  if (settings.TwoDigitYearCenturyWindow > 0 && year < century) year += 100;
  return year;
}

bool TryStrToDateTime(const QString& text, const FormatSettings& settings, double& value) {
  const QString s = text.trimmed();
  qsizetype pos = 0;
  QList<DateNumber> numbers;
  DateNumber number;
  // Reads up to three numbers, each followed by the date separator; it stops after the third
  // number or at the first one without a separator.
  while (numbers.size() < 3 && ScanNumber(s, pos, number)) {
    numbers.append(number);
    if (pos < s.size() && s[pos] == settings.DateSeparator) {
      ++pos;
    } else {
      break;
    }
  }
  // At least day and month are needed.
  if (numbers.size() < 2) return false;
  // A missing year defaults to the current year, marked as four digits so that it is not expanded.
  DateNumber day, month, year{settings.CurrentYear(), 4};
  // With two numbers, only day-month-year order puts the day first; both other orders read month
  // then day, so "12.31" is 31 December.
  if (numbers.size() == 2) {
    const bool dayFirst = settings.Order == DateOrder::DayMonthYear;
    day = numbers[dayFirst ? 0 : 1];
    month = numbers[dayFirst ? 1 : 0];
  } else if (settings.Order == DateOrder::DayMonthYear) {
    day = numbers[0], month = numbers[1], year = numbers[2];
  } else if (settings.Order == DateOrder::MonthDayYear) {
    month = numbers[0], day = numbers[1], year = numbers[2];
  } else {
    year = numbers[0], month = numbers[1], day = numbers[2];
  }
  // A one-digit year such as "5" is expanded like "05".
  if (year.Digits <= 2) year.Value = ExpandTwoDigitYear(year.Value, settings);
  if (!IsValidDate(year.Value, month.Value, day.Value)) return false;
  double result = EncodeDateTime({year.Value, month.Value, day.Value});
  while (pos < s.size() && s[pos] == u' ') ++pos;
  // Spaces after the date are skipped; anything else left must be a time that reaches the end of
  // the text.
  if (pos < s.size()) {
    double time = 0;
    if (!ScanTime(s, pos, settings.TimeSeparator, time) || pos != s.size()) return false;
    result += time;
  }
  value = result;
  return true;
}

double QDateTimeToDateTime(const QDateTime& value) {
  const QDate d = value.date();
  const QTime t = value.time();
  return EncodeDateTime({d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second(), t.msec()});
}

double TextToDateTime(const QString& text, const FormatSettings& settings) {
  // Short locale formats are tried before long ones; a date alone counts only with a year above 0.
  for (const QLocale::FormatType format : {QLocale::ShortFormat, QLocale::LongFormat}) {
    const QDateTime dateTime = settings.Locale.toDateTime(text, format);
    if (dateTime.isValid()) return QDateTimeToDateTime(dateTime);
    const QDate date = settings.Locale.toDate(text, format);
    if (date.isValid() && date.year() > 0) return EncodeDateTime({date.year(), date.month(), date.day()});
  }
  double value = 0;
  if (TryStrToDateTime(text, settings, value)) return value;
  // Last, a plain number within the calendar, such as "45000", is taken as a day number.
  if (TryStrToFloat(text, settings, value) && IsCalendarDateTime(value)) return value;
  throw EConvertError(Quoted(text) + QStringLiteral(" is not a valid date and time"));
}
