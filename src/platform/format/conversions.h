#pragma once
// Strict text conversions; a text that does not convert raises EConvertError.

#include <QDateTime>
#include <QString>
#include <stdexcept>

#include "platform/format/format_settings.h"

class EConvertError : public std::runtime_error {
 public:
  explicit EConvertError(const QString& message);
};

// The text in single quotes, as the messages of conversion errors show it.
QString Quoted(const QString& text);

// Decimal (or "$"/"0x" hexadecimal) 32- or 64-bit integer; leading blanks and a sign are allowed,
// nothing may follow the digits.
int StrToInt(const QString& text);
qint64 StrToInt64(const QString& text);
bool TryStrToInt(const QString& text, int& value);
bool TryStrToInt64(const QString& text, qint64& value);

// A number written with the settings' decimal separator, surrounding blanks allowed.
double StrToFloat(const QString& text, const FormatSettings& settings = AppFormatSettings());
bool TryStrToFloat(const QString& text, const FormatSettings& settings, double& value);

// Shortest text with up to 15 significant digits and the settings' decimal separator
// ("1,8"; "1E20" in exponent form).
QString FloatToStr(double value, const FormatSettings& settings = AppFormatSettings());

// The year a one- or two-digit year stands for under the settings' century window.
int ExpandTwoDigitYear(int year, const FormatSettings& settings);

// The program's own date parsing: day, month and year in the settings' order, separated by
// the date separator (the year may be left out or written with two digits), optionally
// followed by hh:nn[:ss[.zzz]].
bool TryStrToDateTime(const QString& text, const FormatSettings& settings, double& value);

// The TDateTime of a Qt date and time, to the millisecond.
double QDateTimeToDateTime(const QDateTime& value);

// The general text-to-date conversion: the locale's own date parsing, then TryStrToDateTime,
// then a plain number of days within the calendar.
double TextToDateTime(const QString& text, const FormatSettings& settings = AppFormatSettings());
