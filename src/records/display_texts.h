#pragma once
// Display texts of dates, numbers and the version.

#include <QString>

#include "records/record_types.h"

inline const QString DateMissingText = QStringLiteral("отсутствует");

// "отсутствует" for 0, otherwise "dd.mm.yyyy" or "dd.mm.yyyy hh:mm".
QString GetDateText(bool WithTime, TDateTime Value);
QString GetNowText(bool WithTime);
// An ISO 8601 text (zone applied to give UTC) or a date of the user's locale as GetDateText
// writes it; empty for an empty text. Raises EConvertError for anything else.
QString ConvertDateText(const QString& Text, bool WithTime);
// Value rounded to Precision significant digits, written with exactly two decimals and ".".
QString GetFloatText(int Precision, float Value);
// " v" + GetFloatText(3, Value).
QString GetVersionText(float Value);

// The start-up setting of date conversion: the user's locale with the two-digit-year window 99.
void InitializeDateConversion();

