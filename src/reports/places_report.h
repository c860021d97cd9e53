#pragma once
// The places of attack report (appendix 2): the MO's cases, its children and the cases at each
// kind of place, in one row.

#include "reports/stat_report.h"

StatReportBranch PlacesReportBranch();
