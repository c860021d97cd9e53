#pragma once
// Display texts of dates, numbers and the version.

#include <QString>

#include "records/record_types.h"

inline const QString DateMissingText = QStringLiteral("отсутствует");

// "отсутствует" for 0 and for a value outside the calendar, otherwise "dd.mm.yyyy" or "dd.mm.yyyy hh:mm".
QString GetDateText(bool WithTime, TDateTime Value);
QString GetNowText(bool WithTime);
// A date text of the wire (yyyy-mm-dd, yyyymmdd or yyyy/mm/dd, optionally with "T" or a blank
// and hh:nn[:ss] or hhnnss, a fraction and a zone, which is applied to give UTC) or a date of
// the user's locale as GetDateText writes it; empty for an empty text. Raises EConvertError
// for anything else, text after the date or time included.
QString ConvertDateText(const QString& Text, bool WithTime);
// Value rounded to Precision significant digits, written with exactly two decimals and ".".
QString GetFloatText(int Precision, float Value);
// " v" + GetFloatText(3, Value).
QString GetVersionText(float Value);

// The start-up setting of date conversion: the user's locale with the two-digit-year window 99.
void InitializeDateConversion();

