/*
 * Drives the statistics and export report pages of the logged-in main window against the demo
 * server. Commands open the pages: command 5 opens statistics and command 8 opens export. Each
 * page has its own period frame of two date edits and a selector. Report buttons write workbooks
 * into the export folder. FileOpener records the files the code asks to open and MessageBoxWatcher
 * records the boxes shown, so nothing blocks the run. Each test compares the file names, messages,
 * errors, cursor state or cell values with what the period and data should produce.
 */
#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <stdexcept>

#include "desktop_watchers.h"
#include "main_window_fixture.h"
#include "platform/format/clock.h"
#include "platform/format/date_codec.h"
#include "platform/widgets/client_application.h"
#include "platform/widgets/combo_box.h"
#include "platform/widgets/date_time_edit.h"
#include "platform/widgets/panel.h"
#include "platform/widgets/speed_button.h"
#include "records/connection.h"
#include "records/display_texts.h"
#include "records/query_conditions.h"
#include "records/working_folders.h"
#include "report_window_fixture.h"
#include "reports/spreadsheet_helpers.h"
#include "screenshots.h"
#include "text_ink.h"
#include "ui/main_window/client_app.h"
#include "ui/main_window/main_window.h"
#include "ui/period_frame/period_frame.h"
#include "ui/report_pages/report_pages.h"
#include "ui/report_pages/report_running.h"
#include "window_test_main.h"

namespace {

// Encodes a calendar day at midnight as the double the date edits store, so comparisons against
// Date() are exact.
double Day(int year, int month, int day) { return EncodeDateTime({year, month, day}); }

// Replaces the edit's text by typing, as a user does, and leaves the edit with Tab.
void TypeDate(DateTimeEdit* edit, const QString& text) {
  // The click gives the edit focus, so the Ctrl+A that selects the old text and the typed keys
  // both reach it.
  QTest::mouseClick(edit, Qt::LeftButton);
  QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(edit, text);
  // Tab moves focus on, which is when the edit reads the typed text and reformats or flags it.
  QTest::keyClick(edit, Qt::Key_Tab);
}

// The cases of the user's MO in a period, as the operative report counts them.
int CaseCount(int kind, double begin, double end) {
  // Uses the same MO and period conditions the report code builds, so the count is independent of
  // the workbook yet comparable with its cell.
  const auto count = Connection().RestClient->ExecuteList(QStringLiteral("select count(*) as N from Recs r where ") +
                                                          GetMOCondition(0) + QStringLiteral(" and ") +
                                                          GetPeriodCondition(kind, begin, end));
  // Data rows start at 1. A failed query or any row count other than one yields -1, which the
  // callers' cases > 0 checks reject.
  return count && count->RowCount() == 1 ? int(count->GetAsInt64(1, 0)) : -1;
}

}  // namespace

// init builds a fresh ReportWindowFixture for each test and cleanup destroys it, so page state
// never carries from one test to the next.
class ReportPagesTest : public QObject {
  Q_OBJECT

 private slots:
  // The demo server is started once for the whole test class.
  void initTestCase() { DemoServer(); }
  void init();
  void cleanup();

  void todayAndWeekFollowTheClock();
  void eachOpeningSetsTheDefaultPeriodAndKeepsTheBasis();
  void theTwoFramesAreIndependent();
  void reportButtonsOpenTheirWorkbooks();
  void emptyPeriodSaysNoData();
  void failingBuildRestoresTheCursorAndShowsTheError();
  void missingTemplateShowsItsMessageThenNoData();
  void runnerHoldsTheHourglassOnlyWhileTheBuilderRuns();
  void typedUndottedDatesAreThePeriod();
  void unreadableDateIsFramedAndRunsNothing();
  void workbookNoProgramOpensSaysWhereItIs();
  void exportRowsAndCaptions();
  void screenshots();

 private:
  StatisticsPage* Stat() const { return frmMain->statisticsPage; }
  ExportPage* Export() const { return frmMain->exportPage; }

  std::unique_ptr<ReportWindowFixture> window_;
};

void ReportPagesTest::init() { window_ = std::make_unique<ReportWindowFixture>(QStringLiteral(ORVISTA_DATA_DIR)); }

void ReportPagesTest::cleanup() { window_.reset(); }

void ReportPagesTest::todayAndWeekFollowTheClock() {
  RunCommand(5);
  TfrOP* frame = Stat()->frStatOP;
  // Today puts the clock's day in both edits, and the edit text is dotted with the day first.
  QTest::mouseClick(frame->btnToday, Qt::LeftButton);
  QCOMPARE(frame->dedtBegin->Date(), Day(2026, 3, 15));
  QCOMPARE(frame->dedtEnd->Date(), Day(2026, 3, 15));
  QCOMPARE(frame->dedtBegin->text(), QStringLiteral("15.03.2026"));

  // Week keeps the end at today and moves the begin seven days back, so the period spans eight
  // days counting both ends.
  QTest::mouseClick(frame->btnWeek, Qt::LeftButton);
  QCOMPARE(frame->dedtBegin->Date(), Day(2026, 3, 8));
  QCOMPARE(frame->dedtEnd->Date(), Day(2026, 3, 15));

  // Across a month and a year.
  SetNow([] { return QDateTime(QDate(2026, 1, 3), QTime(23, 59)); });
  // Seven days back from the third of a month falls in the previous month, here also the previous
  // year, so the begin must be computed on whole dates rather than on the day number.
  QTest::mouseClick(frame->btnWeek, Qt::LeftButton);
  QCOMPARE(frame->dedtBegin->Date(), Day(2025, 12, 27));
  QCOMPARE(frame->dedtEnd->Date(), Day(2026, 1, 3));
}

// The frame pointer is taken before the page is opened; the frame exists already and the command
// only fills it.
void ReportPagesTest::eachOpeningSetsTheDefaultPeriodAndKeepsTheBasis() {
  TfrOP* frame = Stat()->frStatOP;
  RunCommand(5);
  QCOMPARE(frame->dedtBegin->Date(), Day(2026, 1, 1));
  QCOMPARE(frame->dedtEnd->Date(), Day(2026, 3, 15));
  QCOMPARE(frame->cbbOPSelector->ItemIndex(), 0);
  // Before any report runs, the work panel stays hidden.
  QVERIFY(!Stat()->pnlStatWork->isVisible());

  // Sets a different period and selector value, then leaves the page with command 3 and reopens
  // it. The dates go back to the default, but the selector keeps index 2.
  frame->dedtBegin->SetDate(Day(2024, 5, 1));
  frame->dedtEnd->SetDate(Day(2024, 5, 31));
  frame->cbbOPSelector->SetItemIndex(2);
  RunCommand(3);
  RunCommand(5);
  QCOMPARE(frame->dedtBegin->Date(), Day(2026, 1, 1));
  QCOMPARE(frame->dedtEnd->Date(), Day(2026, 3, 15));
  QCOMPARE(frame->cbbOPSelector->ItemIndex(), 2);
}

void ReportPagesTest::theTwoFramesAreIndependent() {
  RunCommand(8);
  TfrOP* exportFrame = Export()->frExportOP;
  TfrOP* statFrame = Stat()->frStatOP;
  QTest::mouseClick(exportFrame->btnWeek, Qt::LeftButton);
  exportFrame->cbbOPSelector->SetItemIndex(1);
  QCOMPARE(exportFrame->dedtBegin->Date(), Day(2026, 3, 8));
  // An unopened frame holds date 0, and its selector has not picked up the export frame's choice.
  QCOMPARE(statFrame->dedtBegin->Date(), 0.0);  // never opened yet
  QCOMPARE(statFrame->cbbOPSelector->ItemIndex(), 0);

  RunCommand(5);
  // Today on the statistics frame leaves the export frame's begin and selector as they were.
  QTest::mouseClick(statFrame->btnToday, Qt::LeftButton);
  QCOMPARE(statFrame->dedtBegin->Date(), Day(2026, 3, 15));
  QCOMPARE(exportFrame->dedtBegin->Date(), Day(2026, 3, 8));
  QCOMPARE(exportFrame->cbbOPSelector->ItemIndex(), 1);
}

void ReportPagesTest::reportButtonsOpenTheirWorkbooks() {
  // FileOpener collects the paths the code asks the platform to open instead of launching a
  // program.
  FileOpener opener;
  MessageBoxWatcher boxes;
  RunCommand(5);
  // A begin far in the past gives every report demo rows. A period without data would show the
  // no-data box instead of writing a workbook.
  Stat()->frStatOP->dedtBegin->SetDate(Day(2015, 1, 1));
  for (SpeedButton* button : {Stat()->btnStatPril1, Stat()->btnStatPril2, Stat()->btnStatPril3,
                              Stat()->btnStatRemaining, Stat()->btnStatObrab})
    QTest::mouseClick(button, Qt::LeftButton);
  // Tag 1 on the export page: the page decides between the statistical report and the list export.
  RunCommand(8);
  Export()->frExportOP->dedtBegin->SetDate(Day(2015, 1, 1));
  QTest::mouseClick(Export()->btnExportExcel, Qt::LeftButton);

  // Errors, boxes, opened files and the cursor are checked once after all six runs, so a failure
  // or a cursor left set by any one report shows here.
  QVERIFY2(window_->errors.isEmpty(), qPrintable(window_->errors.join(u'|')));
  QCOMPARE(boxes.texts, QStringList());
  QStringList expected;
  // The expected order is the click order: five statistics reports, then the list from the export
  // page. Each file name ends with the period's end date.
  for (const char* name : {"приложение №1", "приложение №2", "приложение №3", "приложение №4",
                           "отчёт об обработках", "список"})
    expected << Folders().ExportDir + QString::fromUtf8(name) + QStringLiteral(" 15.03.2026.xls");
  QCOMPARE(opener.opened, expected);
  // A size above zero shows that each opened path is a workbook actually written.
  for (const QString& file : opener.opened) QVERIFY2(QFileInfo(file).size() > 0, qPrintable(file));
  QCOMPARE(QApplication::overrideCursor(), nullptr);

  // Appendix 1 counts every case the user's MO entered in the period.
  const int cases = CaseCount(0, Day(2015, 1, 1), Day(2026, 3, 15));
  QVERIFY(cases > 0);
  xls::Workbook book;
  // Reopens the first workbook so its count cell can be checked against CaseCount.
  QCOMPARE(book.Open(QFile::encodeName(expected[0]).toStdString()), xls::kOpenOk);
  // Sheet 1, cell (3, 2) of appendix 1 holds the total of cases in the period.
  QCOMPARE(GetCellValue(book.WorkSheets().Entries(1)->Cells().Item(3, 2)), QVariant(double(cases)));
}

// Uses a year with no cases. Each of the three appendix buttons shows only the plain no-data box,
// without an icon, and writes nothing.
void ReportPagesTest::emptyPeriodSaysNoData() {
  FileOpener opener;
  MessageBoxWatcher boxes;
  RunCommand(5);
  Stat()->frStatOP->dedtBegin->SetDate(Day(2000, 1, 1));
  Stat()->frStatOP->dedtEnd->SetDate(Day(2000, 12, 31));
  for (SpeedButton* button : {Stat()->btnStatPril1, Stat()->btnStatPril2, Stat()->btnStatPril3})
    QTest::mouseClick(button, Qt::LeftButton);
  QCOMPARE(boxes.texts, QStringList(3, NoDataText));
  QCOMPARE(boxes.icons, QList<QMessageBox::Icon>(3, QMessageBox::NoIcon));
  QCOMPARE(opener.opened, QStringList());
  QCOMPARE(window_->errors, QStringList());
  // Checks the folder itself as well as the opener, so a file that was saved but never opened
  // would also fail the test.
  QVERIFY(QDir(Folders().ExportDir).isEmpty());
}

void ReportPagesTest::failingBuildRestoresTheCursorAndShowsTheError() {
  FileOpener opener;
  MessageBoxWatcher boxes;
  // A treatment template of one sheet: the build fails after the cursor changed.
  QTemporaryDir data;
  // The copy lands under the treatment report's name in a fresh data folder, so the build finds a
  // template it cannot fill.
  QVERIFY(QFile::copy(QStringLiteral(ORVISTA_DATA_DIR) + QStringLiteral("приложение №4.xls"),
                      data.filePath(QStringLiteral("отчёт об обработках.xls"))));
  // The trailing slash is needed because template names are appended directly to DataDir.
  Folders().DataDir = data.path() + u'/';
  RunCommand(5);
  QTest::mouseClick(Stat()->btnStatObrab, Qt::LeftButton);
  // Exactly one error, naming the report, is expected. There is no box and no file, and the wait
  // cursor is gone.
  QCOMPARE(window_->errors.size(), 1);
  QVERIFY2(window_->errors[0].contains(QStringLiteral("отчёт об обработках")), qPrintable(window_->errors[0]));
  QCOMPARE(QApplication::overrideCursor(), nullptr);
  QCOMPARE(opener.opened, QStringList());
  QCOMPARE(boxes.texts, QStringList());

  // A typed day that is no date stops the report before it runs.
  window_->errors.clear();
  // setText skips TypeDate's Tab, so the edit never checks the text on leaving. The report's own
  // date reading has to stop it, with one error and no box.
  Stat()->frStatOP->dedtBegin->setText(QStringLiteral("32.13.2024"));
  QTest::mouseClick(Stat()->btnStatPril1, Qt::LeftButton);
  QCOMPARE(window_->errors.size(), 1);
  QCOMPARE(QApplication::overrideCursor(), nullptr);
  QCOMPARE(boxes.texts, QStringList());
}

void ReportPagesTest::missingTemplateShowsItsMessageThenNoData() {
  FileOpener opener;
  MessageBoxWatcher boxes;
  QTemporaryDir data;
  // The empty data folder holds no template at all.
  Folders().DataDir = data.path() + u'/';
  RunCommand(5);
  QTest::mouseClick(Stat()->btnStatPril1, Qt::LeftButton);
  // Two boxes appear in order: first the message with the full path of the missing template, then
  // the no-data box. No error is raised.
  QCOMPARE(boxes.texts.size(), 2);
  QVERIFY2(boxes.texts[0].contains(data.filePath(QStringLiteral("приложение №1.xls"))), qPrintable(boxes.texts[0]));
  QCOMPARE(boxes.texts[1], NoDataText);
  QCOMPARE(window_->errors, QStringList());
  QCOMPARE(opener.opened, QStringList());
  QCOMPARE(QApplication::overrideCursor(), nullptr);
}

void ReportPagesTest::runnerHoldsTheHourglassOnlyWhileTheBuilderRuns() {
  FileOpener opener;
  MessageBoxWatcher boxes;
  Qt::CursorShape during = Qt::ArrowCursor;
  // RunReport sets the wait cursor, calls the builder with a file name to fill, and restores the
  // cursor afterwards. The lambda records the cursor shape while it runs.
  RunReport([&](QString& FileName) {
    QVERIFY(QApplication::overrideCursor());
    during = QApplication::overrideCursor()->shape();
    // An empty file name from the builder means no data, so the runner shows the no-data box and
    // opens nothing.
    FileName.clear();
  });
  QCOMPARE(during, Qt::WaitCursor);
  QCOMPARE(QApplication::overrideCursor(), nullptr);
  QCOMPARE(boxes.texts, QStringList{NoDataText});

  bool raised = false;
  try {
    // The exception passes out of RunReport to the caller. Even so, the cursor is restored and no
    // second box is added.
    RunReport([](QString&) { throw std::runtime_error("broken"); });
  } catch (const std::runtime_error&) {
    raised = true;
  }
  QVERIFY(raised);
  QCOMPARE(QApplication::overrideCursor(), nullptr);
  QCOMPARE(boxes.texts, QStringList{NoDataText});
  QCOMPARE(opener.opened, QStringList());
}

// Dates typed without dots, with four- or two-digit years, become the period and are shown dotted
// after leaving the edit. For example, 311224 reads as day 31, month 12, year 2024.
void ReportPagesTest::typedUndottedDatesAreThePeriod() {
  FileOpener opener;
  MessageBoxWatcher boxes;
  RunCommand(5);
  TfrOP* frame = Stat()->frStatOP;
  // The window must be exposed before TypeDate's clicks and Tab can move focus between the edits.
  QVERIFY(QTest::qWaitForWindowExposed(frmMain));
  struct Period {
    QString begin, end;
    double first, last;
  };
  const QList<Period> periods{{QStringLiteral("01012015"), QStringLiteral("311224"), Day(2015, 1, 1), Day(2024, 12, 31)},
                              {QStringLiteral("010518"), QStringLiteral("15032026"), Day(2018, 5, 1), Day(2026, 3, 15)}};
  for (const Period& period : periods) {
    TypeDate(frame->dedtBegin, period.begin);
    TypeDate(frame->dedtEnd, period.end);
    QCOMPARE(frame->dedtBegin->text(), GetDateText(false, period.first));
    QCOMPARE(frame->dedtEnd->text(), GetDateText(false, period.last));
    QTest::mouseClick(Stat()->btnStatPril1, Qt::LeftButton);
    QVERIFY2(window_->errors.isEmpty(), qPrintable(window_->errors.join(u'|')));
    QCOMPARE(opener.opened.size(), 1);
    xls::Workbook book;
    // takeLast empties the list, so each period's size check again expects exactly one new file.
    QCOMPARE(book.Open(QFile::encodeName(opener.opened.takeLast()).toStdString()), xls::kOpenOk);
    const int cases = CaseCount(0, period.first, period.last);
    QVERIFY(cases > 0);
    QCOMPARE(GetCellValue(book.WorkSheets().Entries(1)->Cells().Item(3, 2)), QVariant(double(cases)));
  }
  QCOMPARE(boxes.texts, QStringList());
}

// Each unreadable text stays in the edit as typed, and the edit's frame changes colour. The export
// button then reports one error quoting the text and gives focus back to the edit.
void ReportPagesTest::unreadableDateIsFramedAndRunsNothing() {
  FileOpener opener;
  MessageBoxWatcher boxes;
  RunCommand(8);
  TfrOP* frame = Export()->frExportOP;
  QVERIFY(QTest::qWaitForWindowExposed(frmMain));
  const QColor usual = frame->dedtEnd->FrameColor();
  // The three texts are a day of 32, only seven digits, and a month of 13.
  for (const QString& typed : {QStringLiteral("32122024"), QStringLiteral("0101201"), QStringLiteral("01.13.2024")}) {
    window_->errors.clear();
    TypeDate(frame->dedtEnd, typed);
    QCOMPARE(frame->dedtEnd->text(), typed);
    QVERIFY(frame->dedtEnd->FrameColor() != usual);
    QTest::mouseClick(Export()->btnExportExcel, Qt::LeftButton);
    QCOMPARE(window_->errors.size(), 1);
    QVERIFY2(window_->errors[0].startsWith(QStringLiteral("Дата «") + typed + QStringLiteral("» не распознана")),
             qPrintable(window_->errors[0]));
    QCOMPARE(QApplication::focusWidget(), frame->dedtEnd);
  }
  SaveWidgetScreenshot(frmMain, QStringLiteral("export_page_unreadable_date"));
  QCOMPARE(opener.opened, QStringList());
  QVERIFY(QDir(Folders().ExportDir).isEmpty());

  // A readable date brings back the usual frame colour and is shown dotted.
  TypeDate(frame->dedtEnd, QStringLiteral("31122024"));
  QCOMPARE(frame->dedtEnd->FrameColor(), usual);
  QCOMPARE(frame->dedtEnd->text(), QStringLiteral("31.12.2024"));
  QCOMPARE(boxes.texts, QStringList());
}

void ReportPagesTest::workbookNoProgramOpensSaysWhereItIs() {
  // No file opener: the platform opens nothing.
  MessageBoxWatcher boxes;
  boxes.screenshotName = QStringLiteral("workbook_not_opened");
  RunCommand(5);
  Stat()->frStatOP->dedtBegin->SetDate(Day(2015, 1, 1));
  QTest::mouseClick(Stat()->btnStatPril1, Qt::LeftButton);
  // With no FileOpener nothing opens the workbook. It is still saved, and the single box names its
  // absolute path.
  const QString saved = Folders().ExportDir + QStringLiteral("приложение №1 15.03.2026.xls");
  QVERIFY(QFileInfo(saved).size() > 0);
  QCOMPARE(window_->errors, QStringList());
  QCOMPARE(boxes.texts, QStringList{WorkbookNotOpenedText(QFileInfo(saved).absoluteFilePath())});
  QVERIFY(boxes.texts[0].contains(QFileInfo(saved).absoluteFilePath()));
  QVERIFY(boxes.texts[0].startsWith(QStringLiteral("Книга сохранена")));
}

void ReportPagesTest::exportRowsAndCaptions() {
  RunCommand(8);
  // The three export buttons sit top to bottom in this order, while their tags run 1, 3, 2, so
  // choosing a report by tag does not follow screen order.
  const QList<SpeedButton*> rows{Export()->btnExportExcel, Export()->btnExportListUnic,
                                 Export()->btnExportExcelPodZabol};
  QList<int> tags;
  for (int i = 0; i < rows.size(); ++i) {
    tags << rows[i]->Tag();
    if (i > 0) QVERIFY(rows[i]->mapTo(frmMain, QPoint()).y() > rows[i - 1]->mapTo(frmMain, QPoint()).y());
  }
  QCOMPARE(tags, (QList<int>{1, 3, 2}));
  // The third caption begins with the Latin C.
  QCOMPARE(Export()->btnExportExcelPodZabol->text().at(0), QChar(u'C'));
  QCOMPARE(Export()->btnExportExcelPodZabol->text().mid(1), QStringLiteral("писок в Excel файл заболеваний не подтвержденных лабораторно"));
}

// Each report button of the two pages shows its caption as one line of text.
void ReportPagesTest::screenshots() {
  const StatisticsPage* statistics = frmMain->statisticsPage;
  // Each entry pairs a command with the report buttons of the page that command opens.
  const QList<std::pair<int, QList<SpeedButton*>>> pages{
      {5,
       {statistics->btnStatPril1, statistics->btnStatPril2, statistics->btnStatPril2CGIE, statistics->btnStatPril2CGIE2,
        statistics->btnStatPril3, statistics->btnStatRemaining, statistics->btnStatObrab}},
      {8, {Export()->btnExportExcel, Export()->btnExportListUnic, Export()->btnExportExcelPodZabol}}};
  for (const auto& [command, buttons] : pages) {
    RunCommand(quint8(command));
    // Running animations must finish first, or the photograph would catch the page mid-transition.
    QVERIFY(WaitForTweens());
    const QImage photo(SaveWidgetScreenshot(frmMain, command == 5 ? QStringLiteral("statistics_page")
                                                                  : QStringLiteral("export_page")));
    for (const SpeedButton* button : buttons) {
      QVERIFY2(button->isVisible(), qPrintable(button->objectName()));
      // TextRows counts lines of text in the button's part of the photograph. More than one means
      // the caption wrapped.
      QCOMPARE(TextRows(PartOf(photo, frmMain, button)).size(), 1);
    }
  }
}

WINDOW_TEST_MAIN(ReportPagesTest)
#include "report_pages_test.moc"
