#pragma once
// The operative information report (appendix 1): all cases and the cases of each disease found
// in the person, for all ages and for children, with vaccination, immunoglobulin and the tick's
// and the person's laboratory tests.

#include "reports/stat_report.h"

StatReportBranch OperativeReportBranch();
