#pragma once
// Running a report or export builder from a button: the hourglass while it runs, then the
// workbook opened with the shell, or "Данные отсутствуют".

#include <QString>
#include <functional>

class TfrOP;

inline const QString NoDataText = QStringLiteral("Данные отсутствуют");

// Fills its argument with the full name of the workbook it saved, or leaves it empty.
using ReportBuilder = std::function<void(QString& FileName)>;

// Runs the builder under the hourglass; the cursor is restored also when it raises, and the
// error then travels on. A file name is opened with the shell, an empty one shows NoDataText;
// when the desktop opens the saved workbook with no program, WorkbookNotOpenedText says so.
void RunReport(const ReportBuilder& Builder);
// The workbook was saved under its full name and no program opened it.
QString WorkbookNotOpenedText(const QString& FileName);

// The statistics page's buttons: BuildStatReport of report Tag for the frame's period; a date
// that cannot be read raises before anything runs (ReadPeriodDates).
void btnStatExcelClick(const TfrOP& Frame, int Tag);
// The export page's buttons: BuildListExport of export Tag for the frame's period.
void btnExportExcelClick(const TfrOP& Frame, int Tag);

// The platform's plain message box (no icon, one OK button), centred on the screen.
void ShowPlainMessage(const QString& Text);
