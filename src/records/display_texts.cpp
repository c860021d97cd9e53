/*
 * Formats dates and floats as display texts and normalises incoming date texts. Dates are decoded
 * into calendar parts and written as zero-padded day, month and year, with hours and minutes on
 * request. ConvertDateText tries an ISO text first and a locale date otherwise, and both paths end
 * in GetDateText, so the output pattern is the same. InitializeDateConversion sets the shared
 * application format settings from the system locale.
 */
#include "records/display_texts.h"

#include <QDateTime>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/format/clock.h"
#include "platform/format/conversions.h"
#include "platform/format/date_codec.h"

namespace {

QString NoIsoDateText(const QString& text) {
  return Quoted(text) + QStringLiteral(" is not a valid ISO 8601 date and time");
}

}  // namespace

void InitializeDateConversion() {
  AppFormatSettings() = FormatSettings::FromLocale(QLocale::system());
  AppFormatSettings().TwoDigitYearCenturyWindow = 99;
}

QString GetDateText(bool WithTime, TDateTime Value) {
  if (Value == 0 || !IsCalendarDateTime(Value)) return DateMissingText;
  const DateTimeParts p = DecodeDateTime(Value);
  QString text = QStringLiteral("%1.%2.%3")
                     .arg(p.Day, 2, 10, QChar(u'0'))
                     .arg(p.Month, 2, 10, QChar(u'0'))
                     .arg(p.Year, 4, 10, QChar(u'0'));
  if (WithTime) {
    text += QStringLiteral(" %1:%2").arg(p.Hour, 2, 10, QChar(u'0')).arg(p.Minute, 2, 10, QChar(u'0'));
  }
  return text;
}

QString GetNowText(bool WithTime) { return GetDateText(WithTime, QDateTimeToDateTime(Now())); }

QString ConvertDateText(const QString& Text, bool WithTime) {
  if (Text.isEmpty()) return {};
  const std::string text = Text.toStdString();
  if (const auto iso = ParseIso(text)) {
    double value = EncodeDateTime(iso->Parts);
    // A zone offset is subtracted as a fraction of a day, so "10:00+03:00" becomes 07:00 UTC,
    // because 180/1440 = 0.125 day.
    if (iso->OffsetMinutes) value -= *iso->OffsetMinutes / 1440.0;
    // The parse must cover the whole text, and a zone is accepted only together with a time. A
    // trailing word, or a zone after a bare date, raises.
    const bool whole = iso->Length == text.size() && (iso->HasTime || !iso->OffsetMinutes);
    if (!whole || !IsCalendarDateTime(value)) throw EConvertError(NoIsoDateText(Text));
    return GetDateText(WithTime, value);
  }
  // A text with a "T" that the ISO parse rejected is not retried as a locale date.
  if (Text.contains(u'T')) throw EConvertError(NoIsoDateText(Text));
  return GetDateText(WithTime, TextToDateTime(Text));
}

QString GetFloatText(int Precision, float Value) {
  const double value = Value;
  if (std::isnan(value)) return QStringLiteral("NAN");
  if (std::isinf(value)) return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
  const int precision = std::clamp(Precision, 2, 18);
  char buffer[64];
  // Writing with precision-1 decimals in %e form rounds to Precision significant digits and yields
  // the decimal exponent: 1234.5 at precision 3 gives 1.23e+03.
  std::snprintf(buffer, sizeof buffer, "%.*e", precision - 1, value);
  const char* exponentText = std::strchr(buffer, 'e');
  const int exponent = std::atoi(exponentText + 1);
  // With more integer digits than Precision, the mantissa is kept and the exponent is rewritten
  // with at least two digits: 12345 at precision 3 has exponent 4 and gives 1.23E+04.
  if (value != 0 && exponent + 1 > precision) {
    // More integer digits than the precision: exponent notation, "1.23E+04".
    const std::string mantissa(static_cast<const char*>(buffer), exponentText);
    std::snprintf(buffer, sizeof buffer, "%sE%c%02d", mantissa.c_str(), exponent < 0 ? '-' : '+', std::abs(exponent));
    return QString::fromLatin1(buffer);
  }
  // Round to the coarser of the precision's last digit and the second decimal.
  const double rounded = exponent - (precision - 1) >= -2 ? std::strtod(buffer, nullptr) : value;
  std::snprintf(buffer, sizeof buffer, "%.2f", rounded);
  QString text = QString::fromLatin1(buffer);
  // Small negatives that round to zero print without the sign.
  if (text == QLatin1String("-0.00")) text = QStringLiteral("0.00");
  return text;
}

QString GetVersionText(float Value) { return QStringLiteral(" v") + GetFloatText(3, Value); }
