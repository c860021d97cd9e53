/*
 * Builds the work report on its own, outside the statistics frame. One select joins two halves
 * with UNION. The first half lists the work marks filtered by PeriodWorkReport. The second half
 * counts cases entered in the period, grouped by MO and DateObr, so its Mark column holds a count.
 * Result row n is written to sheet row n+1 below the template's first row, the written rows get
 * borders, and the workbook is saved.
 */
#include "reports/work_report.h"

#include <memory>
#include <string>

#include "records/query_conditions.h"
#include "records/work_mark_texts.h"
#include "reports/report_names.h"
#include "reports/report_query.h"
#include "reports/spreadsheet_helpers.h"

QString WorkReportSQL(TDateTime DateBegin, TDateTime DateEnd) {
  // Both halves yield MOName, a day and Mark in the same order so UNION can join them; UNION also
  // drops exactly repeated rows.
  return QStringLiteral("select mo.Name as MOName, Date(DateMark) as DateObr, ") + WorkMarkTextSQL() +
         QStringLiteral(" as Mark from work ") + QStringLiteral("inner join mo on work.mo = mo.id ") +
         QStringLiteral(" WHERE ") + GetPeriodCondition(PeriodWorkReport, DateBegin, DateEnd) +
         QStringLiteral(" UNION ") +
         QStringLiteral("select mo.Name as MOName, DateObr, count(DateObr) as Mark from recs r ") +
         QStringLiteral("inner join mo on r.mo = mo.id ") + QStringLiteral(" WHERE ") +
         GetPeriodCondition(PeriodByEntryDate, DateBegin, DateEnd) + QStringLiteral(" GROUP BY ") +
         QStringLiteral("r.mo, r.DateObr");
}

void BuildWorkReport(QString& FileName, TDateTime DateBegin, TDateTime DateEnd) {
  FileName.clear();
  std::unique_ptr<xls::Workbook> workbook;
  if (!OpenTemplate(workbook, TemplateFileName(WorkReportName))) return;
  xls::Worksheet& sheet = FirstTemplateSheet(*workbook, WorkReportName);

  const auto table = ExecuteReportSelect(WorkReportSQL(DateBegin, DateEnd), WorkReportName);
  // Checked before any cell is written, so a result too long for a sheet raises with the template
  // untouched.
  CheckSheetRowCount(*table, WorkReportName);

  const int moName = table->FieldIndex("MOName");
  const int dateObr = table->FieldIndex("DateObr");
  const int mark = table->FieldIndex("Mark");
  const xls::Range cells = sheet.Cells();
  // Result row 1 goes to sheet row 2; e.g. 5 rows fill sheet rows 2 to 6 and the borders cover
  // rows 2 to 6.
  for (int row = 1; row <= table->RowCount(); ++row) {
    const std::string_view name = table->GetU(row, moName);
    // The error names the sheet row, row + 1, where the overlong name would have gone.
    if (!FitsCell(name)) RaiseTextTooLong(WorkReportName, QStringLiteral("название МО в строке %1").arg(row + 1));
    cells.Item(row + 1, 1).SetText(std::string(name));
    // An unset day leaves the cell empty rather than showing the day 0 of the calendar.
    const double day = table->GetAsDateTime(row, dateObr);
    if (day != 0) cells.Item(row + 1, 2).SetDate(day);
    else cells.Item(row + 1, 2).SetValue(xls::CellValue{});
    cells.Item(row + 1, 3).SetText(std::string(table->GetU(row, mark)));
  }

  const QString outputName = OutputFileName(WorkReportName);
  // With no rows, no borders are drawn, but the file is still saved and FileName set.
  if (table->RowCount() > 0)
    DrawBorders(sheet.FGetRowColRange(2, 1, table->RowCount() + 1, sheet.UsedRange().Columns().Count()));
  SaveReportWorkbook(*workbook, outputName);
  FileName = outputName;
}
