/*
 * Maps report numbers and export kinds to report names, and report names to template and output
 * paths in the working folders.
 */
#include "reports/report_names.h"

#include "records/display_texts.h"
#include "records/working_folders.h"

// Any kind other than 3, not only 1 and 2, gets the plain list name.
QString ListExportReportName(int exportKind) { return exportKind == 3 ? ListCheckReportName : ListReportName; }

QString StatReportName(int reportNumber) {
  return reportNumber == 5 ? TreatmentReportName : AppendixReportPrefix + QString::number(reportNumber);
}

QStringList TemplateReportNames() {
  QStringList names{ListReportName, ListCheckReportName, WorkReportName};
  // Report 5 is left out of the loop and added after it under its own name.
  for (int number : {1, 2, 3, 4, 12, 13}) names << StatReportName(number);
  names << TreatmentReportName;
  return names;
}

QString TemplateFileName(const QString& reportName) { return Folders().DataDir + reportName + QStringLiteral(".xls"); }

QString OutputFileName(const QString& reportName) {
  return Folders().ExportDir + reportName + QStringLiteral(" ") + GetNowText(false) + QStringLiteral(".xls");
}
