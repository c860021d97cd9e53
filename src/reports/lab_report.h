#pragma once
// The laboratory diagnostics report (appendix 3): ticks and persons examined by any method, by
// ELISA and by PCR, and the diseases found in each group, in one row.

#include "reports/stat_report.h"

StatReportBranch LabReportBranch();
