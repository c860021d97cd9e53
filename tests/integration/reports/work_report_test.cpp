/*
 * Tests the work report builder on the shared report fixture. One test puts work marks and cases
 * for two MOs on the server, builds the May report as the user and reads the saved workbook
 * through WrittenWorkbook. It checks the rows as a set, with their day formats and borders. The
 * other test passes the builder to ExpectOutcomes.
 */
#include <gtest/gtest.h>

#include <set>
#include <tuple>

#include "reports/report_names.h"
#include "reports/work_report.h"
#include "report_test.h"
#include "written_workbook.h"

namespace {

const TDateTime MayBegin = At(2024, 5, 1);
const TDateTime MayEnd = At(2024, 5, 31);

class WorkReportTest : public ReportTest {
 protected:
  // Turns the builder's out parameter into the return value that ExpectOutcomes takes. The name
  // stays empty when nothing was saved.
  static QString Build(TDateTime begin, TDateTime end) {
    QString fileName;
    BuildWorkReport(fileName, begin, end);
    return fileName;
  }
};

TEST_F(WorkReportTest, MarksAndCaseCountsOfEveryMO) {
  // Going by the expected rows, the user's MO gets a single row for 3 May. The two equal marks
  // give one row, and the mark for 5 May created on 28 April gives none.
  AddWorkMark(userMO_, 2, At(2024, 5, 3), At(2024, 5, 3, 8, 0));
  AddWorkMark(userMO_, 2, At(2024, 5, 3), At(2024, 5, 3, 8, 5));
  AddWorkMark(userMO_, 1, At(2024, 5, 5), At(2024, 4, 28, 8, 0));
  // Three cases of the other MO bitten on 4 May give the "3" row for that day.
  for (int i = 0; i < 3; ++i)
    AddCase(Case(QStringLiteral("Гость%1").arg(i), At(2024, 5, 4, 10 + i, 0)), otherMO_, At(2024, 5, 4, 12, 0));
  TSQLRecs notSeen = Case(QStringLiteral("Без обращения"), At(2024, 5, 6));
  // A visit date of 0 gives a row of its own, with day 0 and count "1".
  notSeen.DateObr = 0;
  AddCase(notSeen, otherMO_, At(2024, 5, 6, 12, 0));
  LogInAsUser();

  const QString fileName = Build(MayBegin, MayEnd);
  ASSERT_EQ(fileName, OutputFileName(WorkReportName));
  WrittenWorkbook book(fileName);
  ASSERT_TRUE(book.ok()) << book.error().toStdString();
  // Row 1 is left to the template, and the three data rows are 2 to 4.
  ASSERT_EQ(book.LastRow(), 4);
  // A set, so the order the builder writes the rows in is not checked.
  std::set<std::tuple<QString, double, QString>> rows;
  for (int row = 2; row <= 4; ++row) {
    // A day, or nothing for the cases without a visit date.
    const WrittenCell day = book.Cell(row, 2);
    if (day.Value.isValid()) EXPECT_EQ(day.Value.typeId(), QMetaType::Double) << "row " << row;
    // NumberFormat comes only from xlrd, so this check needs the default withXlrd of true.
    EXPECT_TRUE(day.NumberFormat.contains(QStringLiteral("DD"), Qt::CaseInsensitive)) << day.NumberFormat.toStdString();
    const WrittenCell mark = book.Cell(row, 3);
    EXPECT_EQ(mark.Value.typeId(), QMetaType::QString) << "row " << row;
    rows.emplace(book.Cell(row, 1).Value.toString(), day.Value.toDouble(), mark.Value.toString());
    for (int column = 1; column <= 3; ++column)
      EXPECT_EQ(book.Cell(row, column).Borders, (std::array<int, 4>{1, 1, 1, 1})) << "row " << row << " column " << column;
  }
  EXPECT_EQ(rows, (std::set<std::tuple<QString, double, QString>>{
                      {userMOName_, At(2024, 5, 3), QStringLiteral("УКУШЕННЫЕ ОТСУТСТВУЮТ")},
                      {otherMOName_, At(2024, 5, 4), QStringLiteral("3")},
                      {otherMOName_, 0, QStringLiteral("1")}}));
}

TEST_F(WorkReportTest, Outcomes) {
  // One mark of the other MO, created 7 May, so the May period has a row for the outcome steps
  // that need data.
  AddWorkMark(otherMO_, 0, At(2024, 5, 3), At(2024, 5, 7, 8, 0));
  LogInAsUser();
  ExpectOutcomes(WorkReportName, Build, MayBegin, MayEnd, true);
}

}  // namespace
