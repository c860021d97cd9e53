#pragma once
// Reports 12 and 13: the user's cases of the period by district (one sheet row each) and kind
// of place (sheet columns by StatColumnMap). Report 12 lists the places with their counts,
// report 13 counts them and adds the totals. Cases without a district, empty or never set,
// share one row under the empty name.

#include <QString>

#include "reports/stat_report.h"

// The sheet column of a kind of place: kinds 1 to 16 by the breakdowns' table, a higher kind
// its number plus one (the largest identifier stays as it is, beyond the sheet either way),
// and 0 (no column) for a case without a kind.
qint64 StatColumnMap(qint64 PlaceKind);

// The per-district selects of reports 12 and 13 for the period and the user's MO; the empty
// district also takes the cases whose district was never set.
QString DistrictPlacesSQL(int Kind, TDateTime DateBegin, TDateTime DateEnd, const QString& District);
QString DistrictCountsSQL(int Kind, TDateTime DateBegin, TDateTime DateEnd, const QString& District);

StatReportBranch DistrictPlacesBranch();
StatReportBranch DistrictCountsBranch();
