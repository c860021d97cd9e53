#pragma once
// Builders of the SQL fragments the client sends: MO, period, year and ID conditions,
// WHERE and AND joining, the case-list filter, ORDER BY directions and the age expression.

#include <QString>

#include "records/record_types.h"

// The first entry of the year list: no year condition.
inline const QString AllYearsText = QStringLiteral("Все года");

// Period kinds: the index of a period frame's selector, and the work report's own.
inline constexpr int PeriodByEntryDate = 0;
inline constexpr int PeriodByBiteDate = 1;
inline constexpr int PeriodByVisitDate = 2;
inline constexpr int PeriodWorkReport = 10;

QString GetMOCondition(int MO);
QString GetCurrentMOCondition();
QString GetPeriodCondition(int Kind, TDateTime DateBegin, TDateTime DateEnd);
QString GetIDCondition(qint64 ID);
QString GetYearCondition(const QString& Field, const QString& YearText);
QString AddYearCondition(const QString& Cond, const QString& YearText);
QString MakeWhere(const QString& Cond);
QString JoinWithAnd(const QString& A, const QString& B);
QString AddCondition(const QString& SQL, const QString& Cond);
void AddListFilter(QString& SQL, int Kind);
QString GetUpdateRecsSQL(const QString& Field, const QString& OldValue, const QString& NewValue);
QString ToggleSortOrder(const QString& Current, const QString& Template);
QString GetAgeExpression(const QString& BirthField, const QString& AtField);

// A date-time as the ISO text of the conditions: yyyy-mm-ddThh:nn:ss.zzzZ, no zone conversion.
QString DateTimeToConditionIso(TDateTime value);
