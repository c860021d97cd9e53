/*
 * Builds SQL text fragments from values and joins them into statements. FormatSQL inlines the
 * values in place of each "?" mark. Period bounds become either ISO text or TimeLog values,
 * depending on the column the period kind compares. The joining helpers choose WHERE, AND or plain
 * concatenation by simple text checks on their inputs rather than by parsing the SQL, so callers
 * must pass bare conditions without a leading keyword.
 */
#include "records/query_conditions.h"

#include "platform/format/date_codec.h"
#include "platform/rest/sql_inline.h"
#include "records/client_settings.h"

namespace {

// The text without blanks and control characters (codes below 33) at either end.
QStringView TrimControls(const QString& text) {
  qsizetype begin = 0;
  qsizetype end = text.size();
  while (begin < end && text[begin].unicode() < 33) ++begin;
  while (end > begin && text[end - 1].unicode() < 33) --end;
  return QStringView(text).mid(begin, end - begin);
}

// Added to an end date, this fraction of a day reaches 23:59:59 of that day.
constexpr double kLastSecondOfDay = 86399.0 / 86400.0;

}  // namespace

QString DateTimeToConditionIso(TDateTime value) {
  const DateTimeParts p = DecodeDateTime(value);
  return QStringLiteral("%1-%2-%3T%4:%5:%6.%7Z")
      .arg(p.Year, 4, 10, QChar(u'0'))
      .arg(p.Month, 2, 10, QChar(u'0'))
      .arg(p.Day, 2, 10, QChar(u'0'))
      .arg(p.Hour, 2, 10, QChar(u'0'))
      .arg(p.Minute, 2, 10, QChar(u'0'))
      .arg(p.Second, 2, 10, QChar(u'0'))
      .arg(p.Millisecond, 3, 10, QChar(u'0'));
}

QString GetMOCondition(int MO) {
  // MO 0 stands for the current MO from the client settings.
  return FormatSQL(QStringLiteral("r.mo = ?"), {MO == 0 ? Settings().CurrentMO : MO});
}

QString GetCurrentMOCondition() { return GetMOCondition(0); }

QString GetPeriodCondition(int Kind, TDateTime DateBegin, TDateTime DateEnd) {
  // DateEnd is widened by 86399/86400 of a day, so an end at midnight includes its whole day in
  // the BETWEEN.
  const TDateTime upper = DateEnd + kLastSecondOfDay;
  switch (Kind) {
    // Bite and visit dates are compared as ISO text, and creation times as TimeLog values. Any
    // other kind, the entry date included, falls to the recs creation time.
    case PeriodByBiteDate:
    case PeriodByVisitDate:
      return FormatSQL(Kind == PeriodByBiteDate ? QStringLiteral("DateNapad BETWEEN ? AND ?")
                                                : QStringLiteral("DateObr BETWEEN ? AND ?"),
                       {DateTimeToConditionIso(DateBegin), DateTimeToConditionIso(upper)});
    case PeriodWorkReport:
      return FormatSQL(QStringLiteral("work.Created BETWEEN ? AND ?"),
                       {DateTimeToTimeLog(DateBegin), DateTimeToTimeLog(upper)});
    default:
      return FormatSQL(QStringLiteral("r.Created BETWEEN ? AND ?"),
                       {DateTimeToTimeLog(DateBegin), DateTimeToTimeLog(upper)});
  }
}

QString GetIDCondition(qint64 ID) { return FormatSQL(QStringLiteral("id = ?"), {ID}); }

QString GetYearCondition(const QString& Field, const QString& YearText) {
  // Shifts the column value right by 26 bits and keeps the low 12, which the comparison takes as
  // the year. YearText is appended unquoted, just as it is written.
  return Field + QStringLiteral(" >> 6+6+5+5+4 & 4095 ") + QStringLiteral(" = ") + YearText;
}

QString AddYearCondition(const QString& Cond, const QString& YearText) {
  QString result = Cond;
  // The all-years entry adds nothing and returns Cond unchanged, even when it is empty.
  if (YearText == AllYearsText) return result;
  if (!Cond.isEmpty()) result += QStringLiteral(" AND ");
  return result + GetYearCondition(QStringLiteral("r.Created"), YearText);
}

QString MakeWhere(const QString& Cond) {
  // A condition made only of blanks or control characters is returned as it is, with no WHERE.
  if (TrimControls(Cond).isEmpty()) return Cond;
  return QStringLiteral(" WHERE ") + Cond;
}

QString JoinWithAnd(const QString& A, const QString& B) {
  // When either side is blank, the two are just concatenated, so no dangling AND appears.
  if (TrimControls(A).isEmpty() || TrimControls(B).isEmpty()) return A + B;
  return A + QStringLiteral(" AND ") + B;
}

QString AddCondition(const QString& SQL, const QString& Cond) {
  if (Cond.isEmpty()) return SQL;
  // Looks for "where" anywhere in the lower-cased SQL, so a WHERE inside a subquery, or a name
  // containing the word, also makes it append AND.
  const bool hasWhere = SQL.toLower().contains(QStringLiteral("where"));
  return SQL + (hasWhere ? QStringLiteral(" AND ") : QStringLiteral(" WHERE ")) + Cond;
}

void AddListFilter(QString& SQL, int Kind) {
  QString condition;
  switch (Kind) {
    case 1: condition = QStringLiteral("Zabol      = \"Д\""); break;
    case 2: condition = QStringLiteral("ZabolKlesh = \"Д\""); break;
    case 3: condition = QStringLiteral("Lab = \"Д\""); break;
    case 4: condition = QStringLiteral("Date(DateImmunog) is not null"); break;
    case 5: condition = QStringLiteral("Date(DateVakzin) is not null"); break;
    // Any other kind, 0 included, leaves the SQL untouched.
    default: return;
  }
  SQL = AddCondition(SQL, condition);
}

QString GetUpdateRecsSQL(const QString& Field, const QString& OldValue, const QString& NewValue) {
  const QString filled =
      FormatSQL(Field + QStringLiteral(" = ?") + QStringLiteral(" WHERE ") + Field + QStringLiteral(" = ?"),
                {NewValue, OldValue});
  return QStringLiteral("update recs set ") + filled;
}

QString ToggleSortOrder(const QString& Current, const QString& Template) {
  // A current order ending in " ASC" turns into DESC; anything else, no order included, gives ASC.
  // Every "?" in Template receives the direction.
  const QString direction = Current.endsWith(QStringLiteral(" ASC")) ? QStringLiteral("DESC") : QStringLiteral("ASC");
  QString result = Template;
  return result.replace(u'?', direction);
}

QString GetAgeExpression(const QString& BirthField, const QString& AtField) {
  // The difference in years, minus one when the later month-day falls before the birth month-day.
  // A birth month-day 05-20 and a measuring month-day 05-19, ten calendar years apart, give 10 - 1
  // = 9.
  return QStringLiteral("(strftime(\"%Y\", ") + AtField + QStringLiteral(") - strftime(\"%Y\", ") +
         BirthField + QStringLiteral(")) - (strftime(\"%m-%d\", ") + AtField +
         QStringLiteral(") < strftime(\"%m-%d\", ") + BirthField + QStringLiteral("))");
}
