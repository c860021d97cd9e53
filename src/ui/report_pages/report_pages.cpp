#include "ui/report_pages/report_pages.h"

#include <QVBoxLayout>

#include "platform/widgets/panel.h"
#include "ui/period_frame/period_frame.h"

StatisticsPage::StatisticsPage(QWidget* tsStatistics) : QObject(tsStatistics) {
  auto* layout = new QVBoxLayout(tsStatistics);
  frStatOP = new TfrOP(tsStatistics);
  frStatOP->setObjectName("frStatOP");
  pnlStatWork = new Panel(tsStatistics);
  pnlStatWork->setObjectName("pnlStatWork");
  layout->addWidget(frStatOP);
  layout->addWidget(pnlStatWork);
  layout->addStretch();
}

ExportPage::ExportPage(QWidget* tsExport) : QObject(tsExport) {
  auto* layout = new QVBoxLayout(tsExport);
  frExportOP = new TfrOP(tsExport);
  frExportOP->setObjectName("frExportOP");
  layout->addWidget(frExportOP);
  layout->addStretch();
}
