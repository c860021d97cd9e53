#pragma once
// The report names (the stems of each workbook's template and output file) and the file
// names built from them.

#include <QString>
#include <QStringList>

inline const QString ListReportName = QStringLiteral("список");
inline const QString ListCheckReportName = QStringLiteral("список_проверка");
inline const QString WorkReportName = QStringLiteral("отчет о работе");
inline const QString TreatmentReportName = QStringLiteral("отчёт об обработках");
inline const QString AppendixReportPrefix = QStringLiteral("приложение №");

// "список" for export kinds 1 and 2, "список_проверка" for kind 3.
QString ListExportReportName(int exportKind);
// "отчёт об обработках" for report 5, otherwise "приложение №" and the number.
QString StatReportName(int reportNumber);
// Every report name that has a template in the data folder.
QStringList TemplateReportNames();

// DataDir + report name + ".xls".
QString TemplateFileName(const QString& reportName);
// ExportDir + report name + " " + today as dd.mm.yyyy + ".xls".
QString OutputFileName(const QString& reportName);
