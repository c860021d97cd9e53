#pragma once
// Sending a report's select and saving its workbook, with errors that name the report or file.

#include <QString>
#include <memory>

#include "platform/rest/result_table.h"
#include "platform/xls/workbook.h"

class TSQLRestClientURI;

// The most result rows a sheet takes below its heading row.
inline constexpr int MaxSheetDataRows = 65535;

// Sends the select through the connection's REST client; raises EReportError naming the
// report when the server refuses or fails it.
std::unique_ptr<TSQLTableJSON> ExecuteReportSelect(const QString& SQL, const QString& ReportName);
// As above through the given client.
std::unique_ptr<TSQLTableJSON> ExecuteReportSelect(TSQLRestClientURI& Client, const QString& SQL,
                                                   const QString& ReportName);
// The first sheet of a workbook loaded from the report's template; raises EReportError naming
// the template when that sheet is missing or is not a worksheet.
xls::Worksheet& FirstTemplateSheet(xls::Workbook& Workbook, const QString& ReportName);
// Raises EReportError when the result has more rows than fit below a sheet's heading row.
void CheckSheetRowCount(const TSQLTableJSON& Table, const QString& ReportName);
// Saves the workbook under FileName; raises EReportError naming the file when it cannot.
void SaveReportWorkbook(xls::Workbook& Workbook, const QString& FileName);
