/*
 * Checks how report numbers map to names and how names become file paths. List exports 1 and 2
 * share one name, 3 is the check list, and statistic 5 is the treatments report. Template and
 * output paths are built from the data and export folders in Folders().
 */
#include <gtest/gtest.h>

#include <QDate>

#include "records/working_folders.h"
#include "reports/report_names.h"

namespace {

TEST(ReportNames, FollowTheReportTable) {
  EXPECT_EQ(ListExportReportName(1), QString("список"));
  EXPECT_EQ(ListExportReportName(2), QString("список"));
  EXPECT_EQ(ListExportReportName(3), QString("список_проверка"));
  EXPECT_EQ(StatReportName(1), QString("приложение №1"));
  EXPECT_EQ(StatReportName(5), QString("отчёт об обработках"));
  EXPECT_EQ(StatReportName(13), QString("приложение №13"));
  EXPECT_EQ(TemplateReportNames(),
            QStringList({"список", "список_проверка", "отчет о работе", "приложение №1", "приложение №2",
                         "приложение №3", "приложение №4", "приложение №12", "приложение №13",
                         "отчёт об обработках"}));
}

TEST(ReportNames, TemplateAndOutputFiles) {
  Folders().DataDir = "/program/data/";
  Folders().ExportDir = "/program/export/";
  EXPECT_EQ(TemplateFileName(ListReportName), QString("/program/data/список.xls"));
  // The output name carries the current date, so the expected text is built at run time.
  QString today = QDate::currentDate().toString("dd.MM.yyyy");
  QString output = OutputFileName(ListReportName);
  EXPECT_EQ(output, "/program/export/список " + today + ".xls");
  EXPECT_EQ(OutputFileName(ListExportReportName(2)), output);  // the later export replaces the earlier
  // Folders() is shared state; clearing it keeps these fixed paths out of other tests.
  ClearPaths();
}

}  // namespace
