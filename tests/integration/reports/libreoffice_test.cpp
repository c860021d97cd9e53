/*
 * Builds every workbook kind over eight May cases of the user's MO plus a work mark in the other
 * MO. Each file is then read twice: once by the library and once through LibreOffice's CSV
 * conversion. From row 2 on, every cell up to a given column must show the same text both ways.
 * ShownText predicts LibreOffice's text from the library's cell: SumOf computes formulas,
 * GetDateText renders date formats, and other numbers are written to 15 significant digits.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <cstdlib>

#include "records/display_texts.h"
#include "records/query_conditions.h"
#include "reports/list_export.h"
#include "reports/report_names.h"
#include "reports/spreadsheet_helpers.h"
#include "reports/stat_report.h"
#include "reports/work_report.h"
#include "report_test.h"
#include "written_workbook.h"

namespace {

// The report period is May 2024; every case is entered on 2 May, inside that period.
const TDateTime MayBegin = At(2024, 5, 1);
const TDateTime MayEnd = At(2024, 5, 31);
const TDateTime EnteredInMay = At(2024, 5, 2, 9, 0);

// Every workbook of one fixture, converted to CSV by LibreOffice: each cell reads as the
// library reads it, formulas with their sums computed. With ORVISTA_REPORT_PDF_DIR set the
// workbooks are also printed there as PDF for a look.
class LibreOfficeTest : public ReportTest {
 protected:
  void SetUp() override {
    ReportTest::SetUp();
    // The rows cover a district name with quotes in it, an empty street, three identical cases in
    // one district, and one case each with a tick disease and a person disease flagged. Their bite
    // days run from 3 to 10 May.
    struct Row {
      const char* district;
      int kind;
      const char* street;
      bool tickDisease;
      bool personDisease;
    } rows[] = {{"Заречный", 1, "Лесная", true, false},  {"Заречный", 1, "Лесная", false, true},
                {"Заречный", 6, "", false, false},
                {"Заречный", 2, "Полевая", false, false},       {"Лесной \"Бор\"", 9, "Сосновая", false, false},
                {"Прибрежный", 3, "Набережная", false, false}, {"Прибрежный", 3, "Набережная", false, false},
                {"Прибрежный", 3, "Набережная", false, false}};
    int day = 3;
    for (const Row& row : rows) {
      TSQLRecs record = Case(QStringLiteral("Житель"), At(2024, 5, day++, 11, 15), row.kind);
      record.UkusRegion = QString::fromUtf8(row.district);
      record.UkusLocality = QStringLiteral("Посёлок");
      record.UkusStreet = QString::fromUtf8(row.street);
      record.MestoName = QStringLiteral("Лес");
      record.OblUkusa = QStringLiteral("шея");
      if (row.tickDisease) record.ZabolKBKlesh = FlagYes;
      if (row.personDisease) {
        record.ZabolKB = FlagYes;
        record.LabIFAHuman = FlagNo;
        record.LabPCRHuman = FlagNo;
      }
      AddCase(record, userMO_, EnteredInMay);
    }
    AddWorkMark(otherMO_, 2, At(2024, 5, 20), At(2024, 5, 20, 8, 0));
    LogInAsUser();
  }

  // The value LibreOffice should show for a cell the library reads.
  static QString ShownText(const WrittenWorkbook& book, int row, int column) {
    const WrittenCell cell = book.Cell(row, column);
    // A formula cell shows its computed sum, not its text.
    if (cell.Formula) return SumOf(book, QString::fromStdString(*cell.Formula));
    if (!cell.Value.isValid()) return {};
    if (cell.Value.typeId() != QMetaType::Double) return cell.Value.toString();
    // A number whose format contains DD is shown as a date; any other number is written to 15
    // significant digits, so 3.0 reads "3".
    if (cell.NumberFormat.contains(QStringLiteral("DD"), Qt::CaseInsensitive)) return GetDateText(false, cell.Value.toDouble());
    return QString::number(cell.Value.toDouble(), 'g', 15);
  }

  // The result of =SUM(first:last) over the library's numbers.
  static QString SumOf(const WrittenWorkbook& book, const QString& formula) {
    // Only a single-range =SUM(first:last) is understood. For example, =SUM(B3:O3) adds row 3 from
    // column 2 to column 15 and treats empty cells as 0.
    const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("^=SUM\\(([A-Z]+\\d+):([A-Z]+\\d+)\\)$")).match(formula);
    EXPECT_TRUE(match.hasMatch()) << formula.toStdString();
    const auto [firstRow, firstColumn] = CellPosition(match.captured(1));
    const auto [lastRow, lastColumn] = CellPosition(match.captured(2));
    double sum = 0;
    for (int row = firstRow; row <= lastRow; ++row)
      for (int column = firstColumn; column <= lastColumn; ++column) sum += book.Cell(row, column).Value.toDouble();
    return QString::number(sum, 'g', 15);
  }

  void ExpectLibreOfficeReads(const QString& fileName, int lastColumn) {
    SCOPED_TRACE(fileName.toStdString());
    ASSERT_FALSE(fileName.isEmpty());
    WrittenWorkbook book(fileName);
    ASSERT_TRUE(book.ok()) << book.error().toStdString();
    const auto csv = LibreOfficeCsv(fileName);
    ASSERT_TRUE(csv.has_value()) << "LibreOffice did not convert the workbook";
    // CSV line n holds sheet row n, so line row - 1 is read for each row. Row 1, the header, is
    // not compared.
    ASSERT_GE(int(csv->size()), book.LastRow());
    for (int row = 2; row <= book.LastRow(); ++row) {
      const std::vector<QString>& line = (*csv)[row - 1];
      for (int column = 1; column <= lastColumn; ++column) {
        // CSV lines drop trailing empty cells, so a column past the end of a line reads as empty.
        const QString shown = column <= int(line.size()) ? line[column - 1] : QString();
        EXPECT_EQ(shown, ShownText(book, row, column)) << GetCellName(row, column).toStdString();
      }
    }
    if (const char* folder = std::getenv("ORVISTA_REPORT_PDF_DIR")) PrintToPdf(fileName, QString::fromLocal8Bit(folder));
  }

  static void PrintToPdf(const QString& fileName, const QString& folder) {
    QTemporaryDir profile;
    QProcess office;
    office.start(QStringLiteral("soffice"),
                 {QStringLiteral("-env:UserInstallation=file://") + profile.path(), QStringLiteral("--headless"),
                  QStringLiteral("--convert-to"), QStringLiteral("pdf"), QStringLiteral("--outdir"), folder, fileName});
    EXPECT_TRUE(office.waitForFinished(180000) && office.exitCode() == 0);
  }
};

TEST_F(LibreOfficeTest, EveryWorkbookReadsTheSame) {
  for (int kind : {ListExportAll, ListExportUnconfirmed, ListExportRepeated}) {
    QString fileName;
    BuildListExport(kind, PeriodByBiteDate, fileName, MayBegin, MayEnd);
    // The repeated-persons export has one more column, its key, so it is checked up to column 33
    // instead of 32. The work report is checked up to column 3 and reports 12 and 13 up to column
    // 17.
    ExpectLibreOfficeReads(fileName, kind == ListExportRepeated ? 33 : 32);
  }
  QString work;
  BuildWorkReport(work, MayBegin, MayEnd);
  ExpectLibreOfficeReads(work, 3);
  for (int report : {12, 13}) {
    QString fileName;
    BuildStatReport(false, report, PeriodByBiteDate, MayBegin, MayEnd, fileName);
    ExpectLibreOfficeReads(fileName, 17);
  }
}

}  // namespace
