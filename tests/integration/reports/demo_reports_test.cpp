/*
 * Checks a demo register as a demo user sees it. SetUp starts a server of its own with the demo
 * seed, sends exports to a temporary folder and logs in. The test then builds the three list
 * exports, the work report and reports 12 and 13 over one wide period. It reads each file back
 * with WrittenWorkbook and checks its row count and that its cells are filled. Look converts each
 * file to PDF only when ORVISTA_REPORT_PDF_DIR is set.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdlib>

#include "platform/format/date_codec.h"
#include "records/query_conditions.h"
#include "records/working_folders.h"
#include "reports/list_export.h"
#include "reports/report_names.h"
#include "reports/stat_report.h"
#include "reports/work_report.h"
#include "connected_test.h"
#include "written_workbook.h"

namespace {

// The demo register as a demo user sees it: every list export, the work report and both
// breakdowns over all the demo's years build and read back. With ORVISTA_REPORT_PDF_DIR set
// they are printed there as PDF for a look.
class DemoReportsTest : public ConnectedTest {
 protected:
  void SetUp() override {
    ConnectedTest::SetUp();
    RunningServer::Options options;
    options.ExtraArguments = {"--seed-demo"};
    // The seed goes into a fresh server, so the test is skipped rather than failed when no such
    // server can be started.
    if (!UseFreshServer(options)) GTEST_SKIP() << "the demo needs a register-server of its own";
    ASSERT_TRUE(files_.isValid());
    Folders().DataDir = QStringLiteral(ORVISTA_DATA_DIR);
    // Exports land in the temporary folder, which is removed together with the fixture.
    Folders().ExportDir = files_.path() + u'/';
    ASSERT_TRUE(LoginUser(QStringLiteral("ГБ1"), QStringLiteral("GB1PASS")));
  }

  static void Look(const QString& fileName) {
    const char* folder = std::getenv("ORVISTA_REPORT_PDF_DIR");
    if (!folder) return;
    // A throwaway profile keeps soffice clear of any profile already in use; the wait allows up to
    // 180 000 ms, three minutes.
    QTemporaryDir profile;
    QProcess office;
    office.start(QStringLiteral("soffice"),
                 {QStringLiteral("-env:UserInstallation=file://") + profile.path(), QStringLiteral("--headless"),
                  QStringLiteral("--convert-to"), QStringLiteral("pdf"), QStringLiteral("--outdir"),
                  QString::fromLocal8Bit(folder), fileName});
    EXPECT_TRUE(office.waitForFinished(180000) && office.exitCode() == 0);
  }

  // The period runs from 2015 to 2100 so that every demo year falls inside it.
  const TDateTime begin_ = EncodeDateTime({2015, 1, 1});
  const TDateTime end_ = EncodeDateTime({2100, 12, 31});
  QTemporaryDir files_;
};

TEST_F(DemoReportsTest, EveryListAndBreakdownOfTheDemoUser) {
  for (int kind : {ListExportAll, ListExportUnconfirmed, ListExportRepeated}) {
    SCOPED_TRACE(kind);
    // The expected count comes from the export's own SQL. Row 1 is the header, so LastRow must be
    // that count plus one, and column A numbers the rows 1, 2, 3 and so on. The repeated-persons
    // export puts its key in column 2, so its data starts one column later, in column 3.
    const auto expectedRows = Rows(ListExportSQL(kind, PeriodByBiteDate, begin_, end_)).size();
    ASSERT_GT(expectedRows, 0u);
    QString fileName;
    BuildListExport(kind, PeriodByBiteDate, fileName, begin_, end_);
    WrittenWorkbook book(fileName);
    ASSERT_TRUE(book.ok()) << book.error().toStdString();
    EXPECT_EQ(book.LastRow(), int(expectedRows) + 1);
    for (int row = 2; row <= book.LastRow(); ++row) {
      EXPECT_EQ(book.Cell(row, 1).Value, QVariant(double(row - 1)));
      EXPECT_TRUE(book.Cell(row, kind == ListExportRepeated ? 3 : 2).Value.isValid()) << "row " << row;
    }
    Look(fileName);
  }

  QString work;
  BuildWorkReport(work, begin_, end_);
  WrittenWorkbook workBook(work);
  ASSERT_TRUE(workBook.ok()) << workBook.error().toStdString();
  EXPECT_GT(workBook.LastRow(), 1);
  Look(work);

  for (int report : {12, 13}) {
    SCOPED_TRACE(report);
    QString fileName;
    BuildStatReport(false, report, PeriodByBiteDate, begin_, end_, fileName);
    WrittenWorkbook book(fileName);
    ASSERT_TRUE(book.ok()) << book.error().toStdString();
    // Districts start at row 3. Report 13 also ends with a total row, so with LastRow 10 it has 7
    // district rows (3 to 9), while report 12 would have 8.
    const int districts = report == 13 ? book.LastRow() - 3 : book.LastRow() - 2;
    EXPECT_GT(districts, 0);
    for (int row = 3; row < 3 + districts; ++row) {
      bool anyPlace = false;
      for (int column = 2; column <= 18; ++column) {
        const WrittenCell cell = book.Cell(row, column);
        // A formula cell does not count as a place; each district row needs at least one plain
        // value in columns 2 to 18.
        anyPlace = anyPlace || (cell.Value.isValid() && !cell.Formula);
      }
      EXPECT_TRUE(anyPlace) << "district row " << row << " holds no place";
    }
    Look(fileName);
  }
}

}  // namespace
