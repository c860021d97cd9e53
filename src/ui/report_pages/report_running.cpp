/*
 * Runs a builder, opens the workbook it saved, and supplies the two button handlers. The handlers
 * read the frame's period and the selector's item index, then run BuildStatReport or
 * BuildListExport through RunReport.
 */
#include "ui/report_pages/report_running.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QScreen>

#include "platform/widgets/combo_box.h"
#include "platform/widgets/date_time_edit.h"
#include "platform/widgets/wait_cursor.h"
#include "reports/list_export.h"
#include "reports/stat_report.h"
#include "ui/period_frame/period_dates.h"
#include "ui/period_frame/period_frame.h"
#include "utility/shell_open.h"

void RunReport(const ReportBuilder& Builder) {
  QString fileName;
  {
    // The inner scope ends the wait cursor before any message box opens, so the box is not shown
    // under the hourglass.
    WaitCursor cursor;
    Builder(fileName);
  }
  if (fileName.isEmpty()) {
    ShowPlainMessage(NoDataText);
    return;
  }
  try {
    ExecuteFile(fileName, QString(), QString());
  } catch (const ENoProgramOpened&) {
    // The path is made absolute because the builder may have returned a relative name.
    ShowPlainMessage(WorkbookNotOpenedText(QFileInfo(fileName).absoluteFilePath()));
  }
}

QString WorkbookNotOpenedText(const QString& FileName) {
  return QStringLiteral("Книга сохранена в файл\n%1\n\nНи одна программа не открыла её: откройте файл вручную.")
      .arg(QDir::toNativeSeparators(FileName));
}

void btnStatExcelClick(const TfrOP& Frame, int Tag) {
  const PeriodDates period = ReadPeriodDates(Frame);
  // The selector's item index is passed on unchanged as the report kind.
  const int kind = Frame.cbbOPSelector->ItemIndex();
  RunReport([&](QString& FileName) { BuildStatReport(false, Tag, kind, period.Begin, period.End, FileName); });
}

void btnExportExcelClick(const TfrOP& Frame, int Tag) {
  const PeriodDates period = ReadPeriodDates(Frame);
  const int kind = Frame.cbbOPSelector->ItemIndex();
  RunReport([&](QString& FileName) { BuildListExport(Tag, kind, FileName, period.Begin, period.End); });
}

void ShowPlainMessage(const QString& Text) {
  QMessageBox box(QMessageBox::NoIcon, QApplication::applicationDisplayName(), Text, QMessageBox::Ok);
  box.adjustSize();
  // The box is centred on the primary screen's available area; with no primary screen it keeps its
  // default position.
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    box.move(screen->availableGeometry().center() - box.rect().center());
  box.exec();
}
