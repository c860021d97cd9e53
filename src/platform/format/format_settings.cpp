#include "platform/format/format_settings.h"

#include <QDate>

namespace {

DateOrder OrderOfFormat(const QString& format) {
  const qsizetype day = format.indexOf(u'd');
  const qsizetype month = format.indexOf(u'M');
  const qsizetype year = format.indexOf(u'y');
  if (year >= 0 && (day < 0 || year < day) && (month < 0 || year < month)) {
    return DateOrder::YearMonthDay;
  }
  if (month >= 0 && day >= 0 && month < day) return DateOrder::MonthDayYear;
  return DateOrder::DayMonthYear;
}

// The separator of a numeric date format; "." for formats that write the month as a word or
// separate by blanks (the C locale's "d MMM yyyy"), where no typed numeric date could match.
QChar SeparatorOfFormat(const QString& format) {
  if (format.contains(QStringLiteral("MMM"))) return u'.';
  for (const QChar c : format) {
    if (!c.isLetter()) return c == u'.' || c == u'/' || c == u'-' ? c : QChar(u'.');
  }
  return u'.';
}

}  // namespace

FormatSettings FormatSettings::FromLocale(const QLocale& locale) {
  FormatSettings settings;
  const QString decimal = locale.decimalPoint();
  settings.DecimalSeparator = decimal.isEmpty() ? QChar(u'.') : decimal.front();
  const QString dateFormat = locale.dateFormat(QLocale::ShortFormat);
  settings.Order = OrderOfFormat(dateFormat);
  settings.DateSeparator = SeparatorOfFormat(dateFormat);
  settings.Locale = locale;
  return settings;
}

FormatSettings FormatSettings::Russian() {
  return FromLocale(QLocale(QLocale::Russian, QLocale::Russia));
}

int FormatSettings::CurrentYear() const {
  return ReferenceYear != 0 ? ReferenceYear : QDate::currentDate().year();
}

FormatSettings& AppFormatSettings() {
  static FormatSettings settings = FormatSettings::FromLocale(QLocale::system());
  return settings;
}
