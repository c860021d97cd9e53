/*
 * Builds the statistics and export pages inside the widgets it is given. Each page gets a white
 * background, a TfrOP period frame at the top, and then rows of report buttons with margins
 * between them. Each button's click handler, wrapped in ShowingErrors, reads that button's Tag
 * when clicked and passes it, with the page's frame, to btnStatExcelClick or btnExportExcelClick.
 * So the tag alone picks the report, and changing a tag after construction changes what that
 * button runs.
 */
#include "ui/report_pages/report_pages.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "platform/widgets/background.h"
#include "platform/widgets/bgr_color.h"
#include "platform/widgets/client_application.h"
#include "platform/widgets/fonts.h"
#include "platform/widgets/panel.h"
#include "platform/widgets/speed_button.h"
#include "reports/spreadsheet_helpers.h"
#include "ui/period_frame/period_frame.h"
#include "ui/report_pages/report_running.h"

namespace {

// Colour of every row panel, passed through ColorFromBgr in MakeRow.
constexpr quint32 kRowColor = 16448250;
constexpr int kRowHeight = 70;
constexpr int kRowMargin = 20;
// A 50-pixel button in a 70-pixel row leaves 20 pixels of the row unused by the button.
constexpr int kButtonHeight = 50;

// One row of the page: a panel of the row colour holding its buttons side by side.
Panel* MakeRow(QWidget* page, const char* name) {
  auto* panel = new Panel(page);
  panel->setObjectName(name);
  panel->SetColor(ColorFromBgr(kRowColor));
  panel->setFixedHeight(kRowHeight);
  auto* layout = new QHBoxLayout(panel);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  return panel;
}

// The row must come from MakeRow, because the button is added to row->layout(), which MakeRow
// created as a QHBoxLayout.
SpeedButton* MakeButton(Panel* row, const char* name, int tag, const QString& caption) {
  auto* button = new SpeedButton(row);
  button->setObjectName(name);
  button->SetTag(tag);
  button->setText(caption);
  button->setFont(PixelFont(QStringLiteral("Tahoma"), 23));
  button->setFixedHeight(kButtonHeight);
  // With the Ignored horizontal policy the caption's length does not set the button's width, so
  // the buttons of a row split its width evenly. For example, the two buttons of pnlStatPril2CGIE
  // get half each.
  button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  row->layout()->addWidget(button);
  return button;
}

// The frame is the layout's first widget, so the period strip stays at the top, above every row.
QVBoxLayout* MakePageLayout(QWidget* page, TfrOP* frame) {
  FillBackground(page, Qt::white);
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(frame);
  return layout;
}

// Each row gets 20 pixels of space above it and a 20-pixel margin on the left and right through
// its own holder layout. Six rows on the statistics page add six such gaps.
void AddRow(QVBoxLayout* layout, Panel* row) {
  layout->addSpacing(kRowMargin);
  auto* holder = new QHBoxLayout;
  holder->setContentsMargins(kRowMargin, 0, kRowMargin, 0);
  holder->addWidget(row);
  layout->addLayout(holder);
}

}  // namespace

// Tags 1, 2, 12, 13, 3, 4, 5 and 10 are the report numbers passed to BuildStatReport. They do not
// follow the order of the rows.
StatisticsPage::StatisticsPage(QWidget* tsStatistics) : QObject(tsStatistics) {
  // The templates' open errors reach the user in the plain message box.
  SetReportMessageHandler(ShowPlainMessage);

  frStatOP = new TfrOP(tsStatistics);
  frStatOP->setObjectName("frStatOP");
  QVBoxLayout* layout = MakePageLayout(tsStatistics, frStatOP);

  Panel2 = MakeRow(tsStatistics, "Panel2");
  btnStatPril1 = MakeButton(Panel2, "btnStatPril1", 1, QStringLiteral("Оперативная информация (приложение №1)"));
  Panel1 = MakeRow(tsStatistics, "Panel1");
  btnStatPril2 = MakeButton(
      Panel1, "btnStatPril2", 2,
      QStringLiteral("Информацию о местности где произошло нападение клеща (приложение №2)"));
  pnlStatPril2CGIE = MakeRow(tsStatistics, "pnlStatPril2CGIE");
  btnStatPril2CGIE = MakeButton(pnlStatPril2CGIE, "btnStatPril2CGIE", 12, QStringLiteral("Отчет DARU УО разбивка"));
  btnStatPril2CGIE2 = MakeButton(pnlStatPril2CGIE, "btnStatPril2CGIE2", 13, QStringLiteral("Отчет DARU УО цифры"));
  Panel9 = MakeRow(tsStatistics, "Panel9");
  btnStatPril3 =
      MakeButton(Panel9, "btnStatPril3", 3, QStringLiteral("Сведения о лабораторной диагностике (приложение №3)"));
  pnlStatRemaining = MakeRow(tsStatistics, "pnlStatRemaining");
  btnStatRemaining = MakeButton(pnlStatRemaining, "btnStatRemaining", 4,
                                QStringLiteral("Сведения о наличии противоклещевых средств (приложение №4)"));
  pnlStatObrab = MakeRow(tsStatistics, "pnlStatObrab");
  btnStatObrab =
      MakeButton(pnlStatObrab, "btnStatObrab", 5, QStringLiteral("Отчёт об акарицидных и дератизационных обработках"));
  pnlStatWork = MakeRow(tsStatistics, "pnlStatWork");
  PngSpeedButton1 = MakeButton(pnlStatWork, "PngSpeedButton1", 10,
                               QStringLiteral("Сформировать отчет о работе медицинских учреждений"));

  // pnlStatWork is left out of this loop, so it has no side margins or gap. It sits after the
  // stretch, at the page's bottom edge.
  for (Panel* row : {Panel2, Panel1, pnlStatPril2CGIE, Panel9, pnlStatRemaining, pnlStatObrab}) AddRow(layout, row);
  layout->addStretch();
  layout->addWidget(pnlStatWork);

  // The lambda captures the button pointer rather than its tag, so the tag is read at click time.
  // frStatOP is reached through this.
  for (SpeedButton* button : {btnStatPril1, btnStatPril2, btnStatPril2CGIE, btnStatPril2CGIE2, btnStatPril3,
                              btnStatRemaining, btnStatObrab, PngSpeedButton1}) {
    connect(button, &SpeedButton::clicked, this,
            ShowingErrors([this, button] { btnStatExcelClick(*frStatOP, button->Tag()); }));
  }
}

// The export tags are 1, 3 and 2 from top to bottom, so a row's position does not give its export
// number. Unlike the statistics page, this constructor installs no report message handler.
ExportPage::ExportPage(QWidget* tsExport) : QObject(tsExport) {
  frExportOP = new TfrOP(tsExport);
  frExportOP->setObjectName("frExportOP");
  QVBoxLayout* layout = MakePageLayout(tsExport, frExportOP);

  pnlExportList = MakeRow(tsExport, "pnlExportList");
  btnExportExcel = MakeButton(pnlExportList, "btnExportExcel", 1, QStringLiteral("Список в Excel файл"));
  pnlExportListUnic = MakeRow(tsExport, "pnlExportListUnic");
  btnExportListUnic =
      MakeButton(pnlExportListUnic, "btnExportListUnic", 3, QStringLiteral("Список в Excel файл с проверкой"));
  Panel6 = MakeRow(tsExport, "Panel6");
  // The caption begins with a Latin capital C.
  btnExportExcelPodZabol = MakeButton(
      Panel6, "btnExportExcelPodZabol", 2,
      QStringLiteral("Cписок в Excel файл заболеваний не подтвержденных лабораторно"));

  // The export page has no bottom row; the stretch only pushes its three rows to the top.
  for (Panel* row : {pnlExportList, pnlExportListUnic, Panel6}) AddRow(layout, row);
  layout->addStretch();

  for (SpeedButton* button : {btnExportExcel, btnExportListUnic, btnExportExcelPodZabol}) {
    connect(button, &SpeedButton::clicked, this,
            ShowingErrors([this, button] { btnExportExcelClick(*frExportOP, button->Tag()); }));
  }
}
