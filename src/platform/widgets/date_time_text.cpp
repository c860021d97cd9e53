/*
 * Formats date-time values as fixed-width texts and reads typed dates and times under
 * FormatSettings. Each reader tries a digits-only form first and then a separated form: dates fall
 * back to TryStrToDateTime, times are split on the time separator.
 */
#include "platform/widgets/date_time_text.h"

#include <QStringList>

#include "platform/format/conversions.h"
#include "platform/format/date_codec.h"

namespace {

QString TwoDigits(int value) { return QStringLiteral("%1").arg(value, 2, 10, QChar(u'0')); }

// One or two ASCII digits below limit: "7" gives 7, "24" with limit 24 fails, "123" fails by
// length.
bool ParseTimeNumber(const QString& text, int limit, int& value) {
  if (text.isEmpty() || text.size() > 2) return false;
  value = 0;
  for (const QChar c : text) {
    // Compares code units, so only ASCII digits pass, not other Unicode digits.
    if (c.unicode() < u'0' || c.unicode() > u'9') return false;
    value = value * 10 + (c.unicode() - u'0');
  }
  return value < limit;
}

bool IsDigitsOnly(const QString& text) {
  for (const QChar c : text)
    if (c.unicode() < u'0' || c.unicode() > u'9') return false;
  return true;
}

// Eight digits as day, month and a four-digit year, six with a two-digit year, in the order of
// the settings' dotted form.
bool TryParseUndottedDate(const QString& text, const FormatSettings& settings, double& value) {
  if ((text.size() != 8 && text.size() != 6) || !IsDigitsOnly(text)) return false;
  // 8 digits leave 4 for the year, 6 leave 2.
  const int yearDigits = text.size() - 4;
  int yearAt = 4, monthAt = 2, dayAt = 0;
  if (settings.Order == DateOrder::MonthDayYear) monthAt = 0, dayAt = 2;
  else if (settings.Order == DateOrder::YearMonthDay) yearAt = 0, monthAt = yearDigits, dayAt = yearDigits + 2;
  int year = text.mid(yearAt, yearDigits).toInt();
  const int month = text.mid(monthAt, 2).toInt();
  const int day = text.mid(dayAt, 2).toInt();
  // A two-digit year goes through the settings' window to a full year.
  if (yearDigits == 2) year = ExpandTwoDigitYear(year, settings);
  // Rejects days that do not exist, such as 31022024.
  if (!IsValidDate(year, month, day)) return false;
  value = EncodeDateTime({year, month, day});
  return true;
}

}  // namespace

bool TryParseDateText(const QString& text, const FormatSettings& settings, double& value) {
  // The digits-only form sees the trimmed text; TryStrToDateTime gets the text as given.
  return TryParseUndottedDate(text.trimmed(), settings, value) || TryStrToDateTime(text, settings, value);
}

QString FormatDateText(double value, const FormatSettings& settings) {
  const DateTimeParts parts = DecodeDateTime(value);
  const QString day = TwoDigits(parts.Day);
  const QString month = TwoDigits(parts.Month);
  // The year is padded to four digits, e.g. 987 as 0987.
  const QString year = QStringLiteral("%1").arg(parts.Year, 4, 10, QChar(u'0'));
  const QChar s = settings.DateSeparator;
  switch (settings.Order) {
    case DateOrder::MonthDayYear:
      return month + s + day + s + year;
    case DateOrder::YearMonthDay:
      return year + s + month + s + day;
    case DateOrder::DayMonthYear:
      break;
  }
  return day + s + month + s + year;
}

QString FormatTimeText(double value, const FormatSettings& settings) {
  const DateTimeParts parts = DecodeDateTime(value);
  return TwoDigits(parts.Hour) + settings.TimeSeparator + TwoDigits(parts.Minute);
}

bool TryParseTimeText(const QString& text, const FormatSettings& settings, double& time) {
  const QString trimmed = text.trimmed();
  // Four digits as hhnn, three as hnn.
  if ((trimmed.size() == 4 || trimmed.size() == 3) && IsDigitsOnly(trimmed)) {
    // Two hour digits for four digits, one for three: 0905 splits as 09 and 05, 905 as 9 and 05.
    const qsizetype hourDigits = trimmed.size() - 2;
    int hour = 0;
    int minute = 0;
    if (!ParseTimeNumber(trimmed.left(hourDigits), 24, hour) || !ParseTimeNumber(trimmed.mid(hourDigits), 60, minute)) {
      return false;
    }
    time = EncodeDateTime({1899, 12, 30, hour, minute, 0, 0});
    return true;
  }
  const QStringList fields = trimmed.split(settings.TimeSeparator);
  // Two or three fields: hours, minutes and optional seconds; each field may have one digit, so
  // 9:5 reads as 09:05.
  if (fields.size() < 2 || fields.size() > 3) return false;
  int hour = 0;
  int minute = 0;
  int second = 0;
  if (!ParseTimeNumber(fields[0], 24, hour) || !ParseTimeNumber(fields[1], 60, minute)) return false;
  if (fields.size() == 3 && !ParseTimeNumber(fields[2], 60, second)) return false;
  // Seconds are kept in the value although FormatTimeText shows only hours and minutes.
  time = EncodeDateTime({1899, 12, 30, hour, minute, second, 0});
  return true;
}
