#pragma once
// The texts a date-time edit shows and reads, under the program's format settings.

#include <QString>

#include "platform/format/format_settings.h"

// The day of the value with two-digit day and month and a four-digit year, in the settings'
// order and with their date separator ("07.03.2024").
QString FormatDateText(double value, const FormatSettings& settings);
// A typed date: the settings' dotted form (TryStrToDateTime), or its day, month and year
// written without separators as 8 digits (ddmmyyyy) or 6 (ddmmyy, the year under the
// two-digit-year window); surrounding blanks allowed.
bool TryParseDateText(const QString& text, const FormatSettings& settings, double& value);
// The time of day of the value as hours and minutes ("09:05").
QString FormatTimeText(double value, const FormatSettings& settings);
// "h:mm" or "h:mm:ss" with the settings' time separator, or hours and minutes written without
// a separator as 4 digits (hhnn) or 3 (hnn); surrounding blanks allowed. The time of day as the
// fraction of a day.
bool TryParseTimeText(const QString& text, const FormatSettings& settings, double& time);
