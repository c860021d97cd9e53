#pragma once
// The three list exports of the user's cases: all cases, cases with a disease of the person
// not confirmed by the laboratory, and the cases of persons entered more than once.

#include <QString>

#include "platform/rest/result_table.h"
#include "platform/xls/worksheet.h"
#include "records/record_types.h"

inline constexpr int ListExportAll = 1;
inline constexpr int ListExportUnconfirmed = 2;
inline constexpr int ListExportRepeated = 3;

// The export's select for the user's MO and the period (PeriodKind: 0 entry date, 1 bite
// date, 2 visit date); after the listed columns it gives each case's ID.
QString ListExportSQL(int ExportKind, int PeriodKind, TDateTime DateBegin, TDateTime DateEnd);

// Writes result row r into sheet row r + 1: its running number, the person key (with
// WithPersonKey), the case's columns, and the fills of a disease of the tick or the person.
// Raises EReportError, naming ReportName, the case (by its ID) and the field, for a text too
// long for a cell.
void WriteListRows(xls::Worksheet& Sheet, const TSQLTableJSON& Table, bool WithPersonKey, const QString& ReportName);

// Writes one row per listed case into the export's template and saves it in the export
// folder. FileName is the saved workbook, or empty when no case is listed or the template
// could not be opened (its error has been shown). Raises EReportError when the server refuses
// the select, the rows do not fit a sheet or the workbook cannot be saved.
void BuildListExport(int ExportKind, int PeriodKind, QString& FileName, TDateTime DateBegin, TDateTime DateEnd);
