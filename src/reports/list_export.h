#pragma once
// The three list exports of the user's cases: all cases, cases with a disease of the person
// not confirmed by the laboratory, and the cases of persons entered more than once.

#include <QString>

#include "records/record_types.h"

inline constexpr int ListExportAll = 1;
inline constexpr int ListExportUnconfirmed = 2;
inline constexpr int ListExportRepeated = 3;

// The export's select for the user's MO and the period (PeriodKind: 0 entry date, 1 bite
// date, 2 visit date).
QString ListExportSQL(int ExportKind, int PeriodKind, TDateTime DateBegin, TDateTime DateEnd);

// Writes one row per listed case into the export's template and saves it in the export
// folder. FileName is the saved workbook, or empty when no case is listed or the template
// could not be opened (its error has been shown). Raises EReportError when the server refuses
// the select, the rows do not fit a sheet or the workbook cannot be saved.
void BuildListExport(int ExportKind, int PeriodKind, QString& FileName, TDateTime DateBegin, TDateTime DateEnd);
