/*
 * Wraps a report's select, template sheet, row limit and save with EReportError messages. Builders
 * either get a usable result or stop with a message naming the report or the file. Both
 * ExecuteReportSelect overloads pass their result through Answered, so a returned table is never
 * null.
 */
#include "reports/report_query.h"

#include <QFile>

#include "records/connection.h"
#include "reports/report_error.h"
#include "reports/report_names.h"
#include "reports/spreadsheet_helpers.h"

namespace {

// Passes a non-null table through unchanged; null means the select got no result.
std::unique_ptr<TSQLTableJSON> Answered(std::unique_ptr<TSQLTableJSON> Table, const QString& ReportName) {
  if (!Table)
    throw EReportError(QStringLiteral("Сервер не выполнил запрос отчёта \"%1\"; файл не создан.").arg(ReportName));
  return Table;
}

}  // namespace

std::unique_ptr<TSQLTableJSON> ExecuteReportSelect(const QString& SQL, const QString& ReportName) {
  const std::unique_ptr<TSQLRestClientURI>& client = Connection().RestClient;
  // A connection without a REST client counts as a refused select too.
  return Answered(client ? client->ExecuteList(SQL) : nullptr, ReportName);
}

std::unique_ptr<TSQLTableJSON> ExecuteReportSelect(TSQLRestClientURI& Client, const QString& SQL,
                                                   const QString& ReportName) {
  return Answered(Client.ExecuteList(SQL), ReportName);
}

xls::Worksheet& FirstTemplateSheet(xls::Workbook& Workbook, const QString& ReportName) {
  // Entries counts sheets from 1.
  xls::Worksheet* sheet = Workbook.WorkSheets().Entries(1);
  if (!sheet || !sheet->IsWorksheet())
    throw EReportError(QStringLiteral("Шаблон %1 не содержит листа для отчёта.").arg(TemplateFileName(ReportName)));
  return *sheet;
}

void CheckSheetRowCount(const TSQLTableJSON& Table, const QString& ReportName) {
  // 65535 data rows plus the heading row fill the 65536 rows of a sheet.
  if (Table.RowCount() > MaxSheetDataRows)
    throw EReportError(QStringLiteral("Отчёт \"%1\": %2 строк не помещаются на лист (не более %3); файл не создан.")
                           .arg(ReportName)
                           .arg(Table.RowCount())
                           .arg(MaxSheetDataRows));
}

void SaveReportWorkbook(xls::Workbook& Workbook, const QString& FileName) {
  if (SaveWorkbook(Workbook, FileName) != xls::kSaveOk)
    throw EReportError(QStringLiteral("Не удалось сохранить файл %1: %2")
                           .arg(FileName, QString::fromStdString(Workbook.LastError())));
}
