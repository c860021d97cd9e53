#include "ui/report_pages/report_running.h"

#include <QApplication>
#include <QMessageBox>
#include <QScreen>

#include "platform/widgets/combo_box.h"
#include "platform/widgets/date_time_edit.h"
#include "platform/widgets/wait_cursor.h"
#include "reports/list_export.h"
#include "reports/stat_report.h"
#include "ui/period_frame/period_frame.h"
#include "utility/shell_open.h"

void RunReport(const ReportBuilder& Builder) {
  QString fileName;
  {
    WaitCursor cursor;
    Builder(fileName);
  }
  if (!fileName.isEmpty()) ExecuteFile(fileName, QString(), QString());
  else ShowPlainMessage(NoDataText);
}

void btnStatExcelClick(const TfrOP& Frame, int Tag) {
  RunReport([&Frame, Tag](QString& FileName) {
    const double dateBegin = Frame.dedtBegin->Date();
    const double dateEnd = Frame.dedtEnd->Date();
    const int kind = Frame.cbbOPSelector->ItemIndex();
    BuildStatReport(false, Tag, kind, dateBegin, dateEnd, FileName);
  });
}

void btnExportExcelClick(const TfrOP& Frame, int Tag) {
  RunReport([&Frame, Tag](QString& FileName) {
    const double dateBegin = Frame.dedtBegin->Date();
    const double dateEnd = Frame.dedtEnd->Date();
    const int kind = Frame.cbbOPSelector->ItemIndex();
    BuildListExport(Tag, kind, FileName, dateBegin, dateEnd);
  });
}

void ShowPlainMessage(const QString& Text) {
  QMessageBox box(QMessageBox::NoIcon, QApplication::applicationDisplayName(), Text, QMessageBox::Ok);
  box.adjustSize();
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    box.move(screen->availableGeometry().center() - box.rect().center());
  box.exec();
}
