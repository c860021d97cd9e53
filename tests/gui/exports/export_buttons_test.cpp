/*
 * Drives the statistics and export pages of the main window against the demo server: it picks one
 * period by bite date, clicks each workbook button, and checks the files that the FileOpener
 * records. It checks their names and order, each list's row count against the same query run
 * through the REST client, and the totals of the two breakdown sheets. MessageBoxWatcher collects
 * the texts of any message boxes. The ReportWindowFixture is created in init and reset in cleanup,
 * so each test function gets its own window and its own list of errors.
 */
#include <QApplication>
#include <QFile>
#include <QTest>
#include <memory>

#include "desktop_watchers.h"
#include "main_window_fixture.h"
#include "platform/format/date_codec.h"
#include "platform/widgets/combo_box.h"
#include "platform/widgets/date_time_edit.h"
#include "platform/widgets/speed_button.h"
#include "records/connection.h"
#include "records/query_conditions.h"
#include "records/working_folders.h"
#include "report_window_fixture.h"
#include "reports/list_export.h"
#include "reports/spreadsheet_helpers.h"
#include "ui/main_window/client_app.h"
#include "ui/main_window/main_window.h"
#include "ui/period_frame/period_frame.h"
#include "ui/report_pages/report_pages.h"
#include "window_test_main.h"

namespace {

// Turns a calendar date into the double date value that the date edits and ListExportSQL both
// take.
double Day(int year, int month, int day) { return EncodeDateTime({year, month, day}); }

// Sheet 1 of a saved workbook.
struct SavedSheet {
  // ok is true only when Open reports kOpenOk. The name goes through QFile::encodeName so that a
  // non-Latin file name reaches the library as local 8-bit bytes. Value and LastRow read sheet 1
  // only, and callers check ok before using them.
  explicit SavedSheet(const QString& fileName) : ok(book.Open(QFile::encodeName(fileName).toStdString()) == xls::kOpenOk) {}
  QVariant Value(int row, int column) { return GetCellValue(book.WorkSheets().Entries(1)->Cells().Item(row, column)); }
  int LastRow() { return book.WorkSheets().Entries(1)->UsedRange().LastRow(); }

  // book is declared before ok, so it is constructed before ok's initializer calls Open on it;
  // swapping the two fields would open a workbook that is not yet built.
  xls::Workbook book;
  bool ok;
};

}  // namespace

class ExportButtonsTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { DemoServer(); }
  void init();
  void cleanup();

  void breakdownAndListButtonsOpenTheirWorkbooks();

 private:
  std::unique_ptr<ReportWindowFixture> window_;
};

void ExportButtonsTest::init() { window_ = std::make_unique<ReportWindowFixture>(QStringLiteral(ORVISTA_DATA_DIR)); }

void ExportButtonsTest::cleanup() { window_.reset(); }

// The demo user's years 2015 to 2024 by bite date: both breakdowns on the statistics page, the
// three lists on the export page.
void ExportButtonsTest::breakdownAndListButtonsOpenTheirWorkbooks() {
  FileOpener opener;
  MessageBoxWatcher boxes;
  auto choosePeriod = [](TfrOP* frame) {
    frame->dedtBegin->SetDate(Day(2015, 1, 1));
    frame->dedtEnd->SetDate(Day(2024, 12, 31));
    frame->cbbOPSelector->SetItemIndex(PeriodByBiteDate);
  };
  RunCommand(5);
  StatisticsPage* stat = frmMain->statisticsPage;
  choosePeriod(stat->frStatOP);
  // Each breakdown click saves a workbook and opens it, and the opener records its path; these two
  // are the first two entries expected below.
  QTest::mouseClick(stat->btnStatPril2CGIE, Qt::LeftButton);
  QTest::mouseClick(stat->btnStatPril2CGIE2, Qt::LeftButton);
  RunCommand(8);
  ExportPage* exports = frmMain->exportPage;
  choosePeriod(exports->frExportOP);
  // Each export button is paired with the list kind whose SQL gives the row count its sheet must
  // have.
  const QList<QPair<SpeedButton*, int>> lists{{exports->btnExportExcel, ListExportAll},
                                              {exports->btnExportExcelPodZabol, ListExportUnconfirmed},
                                              {exports->btnExportListUnic, ListExportRepeated}};
  QList<int> listRows;
  for (const auto& [button, kind] : lists) {
    QTest::mouseClick(button, Qt::LeftButton);
    // After the click the busy cursor must be gone, meaning the export finished and restored it.
    QCOMPARE(QApplication::overrideCursor(), nullptr);
    // The last opened path is the workbook that this click just saved.
    SavedSheet sheet(opener.opened.last());
    QVERIFY2(sheet.ok, qPrintable(opener.opened.last()));
    const auto rows = Connection().RestClient->ExecuteList(ListExportSQL(kind, PeriodByBiteDate, Day(2015, 1, 1), Day(2024, 12, 31)));
    QVERIFY(rows && rows->RowCount() > 0);
    // One heading row sits above the data, so a list of 40 rows ends on sheet row 41. The first
    // cell of that row holds 40, the running number of the last record.
    QCOMPARE(sheet.LastRow(), rows->RowCount() + 1);
    QCOMPARE(sheet.Value(sheet.LastRow(), 1), QVariant(double(rows->RowCount())));
    listRows << rows->RowCount();
  }

  QVERIFY2(window_->errors.isEmpty(), qPrintable(window_->errors.join(u'|')));
  QCOMPARE(boxes.texts, QStringList());
  QStringList expected;
  // Five files in click order: the two breakdowns, then the three lists. The first two lists share
  // a name, so that name appears twice.
  for (const char* name : {"приложение №12", "приложение №13", "список", "список", "список_проверка"})
    expected << Folders().ExportDir + QString::fromUtf8(name) + QStringLiteral(" 15.03.2026.xls");
  QCOMPARE(opener.opened, expected);

  SavedSheet counts(expected[1]);
  QVERIFY(counts.ok);
  // The breakdown's last used row is its total row; it must lie below the two heading rows and at
  // least one data row.
  const int total = counts.LastRow();
  QVERIFY(total > 3);
  QCOMPARE(counts.Value(total, 1), QVariant(QStringLiteral("Итого")));
  // Row 2, column 16 holds the same word, heading the total column.
  QCOMPARE(counts.Value(2, 16), QVariant(QStringLiteral("Итого")));
  // The demo's kinds of place are 1 to 16, so the column totals add up to the first list's rows.
  double sum = 0;
  // Column 1 holds captions and column 16 the row totals, so columns 2 to 15 are the counts summed
  // here.
  for (int column = 2; column <= 15; ++column) sum += counts.Value(total, column).toDouble();
  QCOMPARE(sum, double(listRows[0]));
  SavedSheet places(expected[0]);
  QVERIFY(places.ok);
  // Both breakdowns list the same captions in column 1 from row 3 down to just above the total
  // row.
  for (int row = 3; row < total; ++row) QCOMPARE(places.Value(row, 1), counts.Value(row, 1));
}

WINDOW_TEST_MAIN(ExportButtonsTest)
#include "export_buttons_test.moc"
