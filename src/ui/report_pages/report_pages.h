#pragma once
// The statistics and export pages: a period strip and a column of report buttons each. Every
// button carries its report number in Tag and runs its page's builder for the strip's period.

#include <QObject>

class Panel;
class QWidget;
class SpeedButton;
class TfrOP;

class StatisticsPage : public QObject {
  Q_OBJECT

 public:
  explicit StatisticsPage(QWidget* tsStatistics);

  TfrOP* frStatOP = nullptr;
  Panel* Panel2 = nullptr;
  SpeedButton* btnStatPril1 = nullptr;
  Panel* Panel1 = nullptr;
  SpeedButton* btnStatPril2 = nullptr;
  Panel* pnlStatPril2CGIE = nullptr;
  SpeedButton* btnStatPril2CGIE = nullptr;
  SpeedButton* btnStatPril2CGIE2 = nullptr;
  Panel* Panel9 = nullptr;
  SpeedButton* btnStatPril3 = nullptr;
  Panel* pnlStatRemaining = nullptr;
  SpeedButton* btnStatRemaining = nullptr;
  Panel* pnlStatObrab = nullptr;
  SpeedButton* btnStatObrab = nullptr;
  // The work report's panel at the bottom, hidden whenever the page opens.
  Panel* pnlStatWork = nullptr;
  SpeedButton* PngSpeedButton1 = nullptr;
};

class ExportPage : public QObject {
  Q_OBJECT

 public:
  explicit ExportPage(QWidget* tsExport);

  TfrOP* frExportOP = nullptr;
  Panel* pnlExportList = nullptr;
  SpeedButton* btnExportExcel = nullptr;
  Panel* pnlExportListUnic = nullptr;
  SpeedButton* btnExportListUnic = nullptr;
  Panel* Panel6 = nullptr;
  SpeedButton* btnExportExcelPodZabol = nullptr;
};
