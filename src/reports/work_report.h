#pragma once
// The work report: every MO's work marks created in the period and its case counts per visit
// date of the cases entered in the period.

#include <QString>

#include "records/record_types.h"

QString WorkReportSQL(TDateTime DateBegin, TDateTime DateEnd);

// Fills the work report's template and saves it in the export folder, also when the period
// has no rows. FileName is empty only when the template could not be opened (its error has
// been shown). Raises EReportError when the server refuses the select, the rows do not fit a
// sheet or the workbook cannot be saved.
void BuildWorkReport(QString& FileName, TDateTime DateBegin, TDateTime DateEnd);
