/*
 * Checks the builders of SQL query text. FormatSQL fills each '?' with a literal inside :( ):
 * marks, quoting text and doubling single quotes within it. The condition helpers build MO, id,
 * period and year tests in that form and join them with AND. Created holds packed integers, while
 * the other date columns are compared as ISO texts. The MO helpers read the shared
 * Settings().CurrentMO.
 */
#include <gtest/gtest.h>

#include "platform/format/date_codec.h"
#include "platform/rest/sql_inline.h"
#include "records/client_settings.h"
#include "records/query_conditions.h"

namespace {

TEST(InlineParameters, FillMarksLeftToRight) {
  EXPECT_EQ(FormatSQL(QStringLiteral("r.mo = ?"), {17}), QStringLiteral("r.mo = :(17):"));
  // Text values are quoted, and a single quote inside is doubled, as in O'NEIL.
  EXPECT_EQ(FormatSQL(QStringLiteral("fam like ?"), {QStringLiteral("ИВА%")}), QStringLiteral("fam like :('ИВА%'):"));
  EXPECT_EQ(FormatSQL(QStringLiteral("Name = ? and MO = ?"), {QStringLiteral("O'NEIL"), qint64{-5}}),
            QStringLiteral("Name = :('O''NEIL'): and MO = :(-5):"));
  // A "?" inside a value is not a mark.
  EXPECT_EQ(FormatSQL(QStringLiteral("a = ? AND b = ?"), {QStringLiteral("?"), 2}),
            QStringLiteral("a = :('?'): AND b = :(2):"));
}

TEST(Conditions, MOConditionUsesTheCurrentMOForZero) {
  Settings().CurrentMO = 17;
  // MO 0 stands for the current MO taken from Settings().
  EXPECT_EQ(GetMOCondition(0), QStringLiteral("r.mo = :(17):"));
  EXPECT_EQ(GetCurrentMOCondition(), QStringLiteral("r.mo = :(17):"));
  EXPECT_EQ(GetMOCondition(5), QStringLiteral("r.mo = :(5):"));
  EXPECT_EQ(GetIDCondition(12), QStringLiteral("id = :(12):"));
}

TEST(Conditions, PeriodConditionsCoverTheWholeLastDay) {
  const double may1 = EncodeDateTime({2024, 5, 1});
  const double may31 = EncodeDateTime({2024, 5, 31});
  const double jan1 = EncodeDateTime({2024, 1, 1});
  const double dec31 = EncodeDateTime({2024, 12, 31});
  // Created packs year<<26 | (month-1)<<22 | (day-1)<<17 | hour<<12 | minute<<6 | second. So b is
  // 1 January 2024 00:00:00, and e adds month 11, day 30 and 23:59:59, the last second of 31
  // December.
  const qint64 b = qint64{2024} << 26;
  const qint64 e = b + (11 << 22) + (30 << 17) + (23 << 12) + (59 << 6) + 59;
  struct Case { int kind; double from; double to; QString expected; };
  // Kinds 1 and 2 compare date columns as ISO texts; kinds 0, 3 and 10 compare packed Created
  // values of r or of work. Each period ends at 23:59:59 of its last day.
  const Case cases[] = {
      {2, may1, may31, QStringLiteral("DateObr BETWEEN :('2024-05-01T00:00:00.000Z'): AND :('2024-05-31T23:59:59.000Z'):")},
      {1, may1, may1, QStringLiteral("DateNapad BETWEEN :('2024-05-01T00:00:00.000Z'): AND :('2024-05-01T23:59:59.000Z'):")},
      {0, jan1, dec31, QStringLiteral("r.Created BETWEEN :(%1): AND :(%2):").arg(b).arg(e)},
      {3, jan1, dec31, QStringLiteral("r.Created BETWEEN :(%1): AND :(%2):").arg(b).arg(e)},
      {10, jan1, dec31, QStringLiteral("work.Created BETWEEN :(%1): AND :(%2):").arg(b).arg(e)},
  };
  for (const Case& c : cases) EXPECT_EQ(GetPeriodCondition(c.kind, c.from, c.to), c.expected) << c.kind;
}

TEST(Conditions, YearConditions) {
  // 6+6+5+5+4 is the 26-bit shift of the year within Created, and & 4095 keeps its 12 bits.
  EXPECT_EQ(GetYearCondition(QStringLiteral("r.Created"), QStringLiteral("2024")),
            QStringLiteral("r.Created >> 6+6+5+5+4 & 4095  = 2024"));
  // AllYearsText adds no year test. An empty condition takes the year test alone, and any other is
  // joined with it by AND.
  EXPECT_EQ(AddYearCondition(QStringLiteral("r.mo = :(1):"), AllYearsText), QStringLiteral("r.mo = :(1):"));
  EXPECT_EQ(AddYearCondition(QString(), AllYearsText), QString());
  EXPECT_EQ(AddYearCondition(QString(), QStringLiteral("2024")), QStringLiteral("r.Created >> 6+6+5+5+4 & 4095  = 2024"));
  EXPECT_EQ(AddYearCondition(QStringLiteral("x"), QStringLiteral("2015")),
            QStringLiteral("x AND r.Created >> 6+6+5+5+4 & 4095  = 2015"));
}

TEST(Conditions, WhereAndAndJoining) {
  struct Case { QString a; QString b; QString joined; };
  // A side that is only whitespace counts as empty; the two sides are then put together as they
  // stand, without AND.
  const Case joins[] = {
      {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("a AND b")},
      {QStringLiteral("  "), QStringLiteral("b"), QStringLiteral("  b")},
      {QStringLiteral("a"), QStringLiteral("\t\n"), QStringLiteral("a\t\n")},
      {QString(), QString(), QString()},
  };
  for (const Case& c : joins) EXPECT_EQ(JoinWithAnd(c.a, c.b), c.joined) << c.a.toStdString();
  EXPECT_EQ(MakeWhere(QStringLiteral("   ")), QStringLiteral("   "));
  EXPECT_EQ(MakeWhere(QString()), QString());
  // Blank text gets no WHERE, and any other text gets " WHERE " in front, unchanged.
  EXPECT_EQ(MakeWhere(QStringLiteral(" x ")), QStringLiteral(" WHERE  x "));

  EXPECT_EQ(AddCondition(QStringLiteral("SELECT 1"), QString()), QStringLiteral("SELECT 1"));
  EXPECT_EQ(AddCondition(QStringLiteral("SELECT * FROM t"), QStringLiteral("c")), QStringLiteral("SELECT * FROM t WHERE c"));
  // WHERE is found as plain text in any letter case, so "nowhere" also counts and the condition is
  // joined with AND.
  EXPECT_EQ(AddCondition(QStringLiteral("SELECT * FROM t wHeRe a"), QStringLiteral("c")), QStringLiteral("SELECT * FROM t wHeRe a AND c"));
  EXPECT_EQ(AddCondition(QStringLiteral("SELECT nowhere FROM t"), QStringLiteral("c")), QStringLiteral("SELECT nowhere FROM t AND c"));
}

TEST(Conditions, ListFilters) {
  const QString base = QStringLiteral("SELECT * FROM Recs r WHERE r.mo = :(1):");
  struct Case { int kind; QString added; };
  // Kinds 1 to 5 each add one filter; 0, 6 and -1 add nothing.
  const Case cases[] = {
      {0, QString()},
      {1, QStringLiteral(" AND Zabol      = \"Д\"")},
      {2, QStringLiteral(" AND ZabolKlesh = \"Д\"")},
      {3, QStringLiteral(" AND Lab = \"Д\"")},
      {4, QStringLiteral(" AND Date(DateImmunog) is not null")},
      {5, QStringLiteral(" AND Date(DateVakzin) is not null")},
      {6, QString()},
      {-1, QString()},
  };
  for (const Case& c : cases) {
    QString sql = base;
    AddListFilter(sql, c.kind);
    EXPECT_EQ(sql, base + c.added) << c.kind;
  }
}

TEST(Conditions, UpdateStatementOfThePlaceClean) {
  EXPECT_EQ(GetUpdateRecsSQL(QStringLiteral("UkusRegion"), QStringLiteral("OLD"), QStringLiteral("NEW")),
            QStringLiteral("update recs set UkusRegion = :('NEW'): WHERE UkusRegion = :('OLD'):"));
  // Both values are inlined as quoted literals with their quotes doubled, so the text with the
  // quote and semicolons stays inside one literal.
  EXPECT_EQ(GetUpdateRecsSQL(QStringLiteral("UkusStreet"), QStringLiteral("Д'Арк"), QStringLiteral("x'); DROP TABLE Recs;--")),
            QStringLiteral("update recs set UkusStreet = :('x''); DROP TABLE Recs;--'): WHERE UkusStreet = :('Д''Арк'):"));
}

TEST(Conditions, SortOrderToggles) {
  // Every '?' in the template becomes the new direction. It is DESC only when the previous clause
  // has an upper-case " ASC"; an empty, lower-case, unspaced or DESC clause gives ASC.
  const QString first = ToggleSortOrder(QString(), QStringLiteral(" ORDER BY r.id ?"));
  EXPECT_EQ(first, QStringLiteral(" ORDER BY r.id ASC"));
  EXPECT_EQ(ToggleSortOrder(first, QStringLiteral(" ORDER BY fam ?, im ?, ot ?")),
            QStringLiteral(" ORDER BY fam DESC, im DESC, ot DESC"));
  EXPECT_EQ(ToggleSortOrder(QStringLiteral(" ORDER BY x asc"), QStringLiteral("?")), QStringLiteral("ASC"));
  EXPECT_EQ(ToggleSortOrder(QStringLiteral("xASC"), QStringLiteral("?")), QStringLiteral("ASC"));
  EXPECT_EQ(ToggleSortOrder(QStringLiteral(" ORDER BY x DESC"), QStringLiteral("?")), QStringLiteral("ASC"));
}

TEST(Conditions, AgeExpression) {
  // The difference of the years, minus 1 when the month and day of the second date come before
  // those of the first, since the comparison yields 1 or 0.
  EXPECT_EQ(GetAgeExpression(QStringLiteral("Dr"), QStringLiteral("DateNapad")),
            QStringLiteral("(strftime(\"%Y\", DateNapad) - strftime(\"%Y\", Dr)) - "
                           "(strftime(\"%m-%d\", DateNapad) < strftime(\"%m-%d\", Dr))"));
}

}  // namespace
