#pragma once
// The statistics and export pages: a period strip and a column of report buttons each.

#include <QObject>

class Panel;
class QWidget;
class TfrOP;

class StatisticsPage : public QObject {
  Q_OBJECT

 public:
  explicit StatisticsPage(QWidget* tsStatistics);

  TfrOP* frStatOP = nullptr;
  // The work report button's panel.
  Panel* pnlStatWork = nullptr;
};

class ExportPage : public QObject {
  Q_OBJECT

 public:
  explicit ExportPage(QWidget* tsExport);

  TfrOP* frExportOP = nullptr;
};
