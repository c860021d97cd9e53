#pragma once
// The stocks report (appendix 4) and the treatment report: one record of the MO copied into
// the template.

#include "reports/stat_report.h"

StatReportBranch StocksReportBranch();
StatReportBranch TreatmentReportBranch();
