/*
 * Tests the case list page of the main window against a register-server. The areas covered are the
 * query that each year, filter and order sends and the rows it returns, which row a reload keeps
 * selected, row colours, header sorting, incremental search typed from the grid, and the sort
 * menu. Each test builds a MainWindowFixture, mostly logged in as the test user, and drives the
 * page through Load or real key and mouse events. It reads results back from the row ids in
 * Connection().CaseListTable, the queries a RecordingTransport records, and the messages an
 * ErrorCounter catches. Table rows count from 1 like the grid's Row(), while model indexes count
 * from 0.
 */
#include <QApplication>
#include <QCursor>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QTest>

#include "list_test_data.h"
#include "main_window_fixture.h"
#include "platform/grid/draw_grid.h"
#include "platform/grid/table_to_grid.h"
#include "platform/rest/result_table.h"
#include "platform/widgets/client_application.h"
#include "platform/widgets/combo_box.h"
#include "platform/widgets/edit.h"
#include "platform/widgets/page_control.h"
#include "platform/widgets/panel.h"
#include "platform/widgets/speed_button.h"
#include "records/connection.h"
#include "records/record_types.h"
#include "ui/case_edit/case_edit_pages.h"
#include "ui/case_list/case_list_loading.h"
#include "ui/case_list/case_list_page.h"
#include "ui/case_list/case_search.h"
#include "ui/main_window/client_app.h"
#include "ui/main_window/main_window.h"
#include "ui/settings/settings_page.h"
#include "ui/sort_menu/sort_menu.h"
#include "utility/animations.h"
#include "utility/resources.h"
#include "window_test_main.h"

namespace {

using Ids = QList<qint64>;

const QString kAscById = QStringLiteral(" ORDER BY r.id ASC");

// Turns indexes into the test's cases into their ids, in the order given, so the expected lists
// read as case names.
Ids CasesOf(std::initializer_list<int> which) {
  Ids ids;
  for (const int index : which) ids << ListData().Cases[static_cast<size_t>(index)];
  return ids;
}

// Column 0 of the loaded table for rows 1 to RowCount; with no table the list is empty instead of
// dereferencing null.
Ids ListIds() {
  Ids ids;
  const TSQLTableJSON* table = Connection().CaseListTable.get();
  for (int row = 1; table && row <= table->RowCount(); ++row) ids << table->GetAsInt64(row, 0);
  return ids;
}

QString Mo() { return QString::number(ListData().MO); }

CaseListPage& Page() { return *frmMain->caseList; }

// Chooses the year entry by its text (empty: no entry) and the filter, then loads the list.
void Load(const QString& year, int filter, const QString& clause) {
  // An empty text selects no entry (-1); otherwise the entry's position in YearList(), and a text
  // not in that list also gives -1 through indexOf.
  frmMain->settingsPage->cbbCurrentYear->SetItemIndex(year.isEmpty() ? -1 : YearList().indexOf(year));
  Page().cbbFilter->SetItemIndex(filter);
  // OrderByClause is global state that LoadCaseList reads, so it has to be set before the load.
  OrderByClause = clause;
  LoadCaseList();
}

// The case shown in the selected grid row, as an index into the test's cases; -1 for none.
int SelectedCase() {
  const TSQLTableJSON* table = Connection().CaseListTable.get();
  const int row = Page().dgList->Row();
  // Row() counts from 1 like the table; no table or a row outside 1..RowCount means no case.
  if (!table || row < 1 || row > table->RowCount()) return -1;
  const auto& cases = ListData().Cases;
  const auto found = std::find(cases.begin(), cases.end(), table->GetAsInt64(row, 0));
  // An id that is not one of the test's cases (another MO's, or a record a test added) also gives
  // -1.
  return found == cases.end() ? -1 : static_cast<int>(found - cases.begin());
}

// A character typed in the grid.
void TypeInGrid(QChar c) {
  DrawGrid* grid = Page().dgList;
  grid->setFocus();
  // Sending the key with its text makes the grid see a typed character, which the search tests
  // rely on to open the search panel with it.
  PressKey(grid, KeyOf(c), QString(c));
}

void TypeInSearch(const QString& text) {
  // Each character goes straight to edtSearch as a press and release with its text, so every
  // character takes the same key path a user's typing does.
  for (const QChar c : text) QTest::sendKeyEvent(QTest::Click, Page().edtSearch, KeyOf(c), QString(c), {});
}

// The search panel raised from its start position to the closed one; false when it did not get
// there by the deadline.
[[nodiscard]] bool CloseSearchPanel() {
  // Toggling a panel that already sits at the closed top would move it away again, so it toggles
  // only when it is elsewhere.
  if (Page().pnlSearch->y() != ClosedSearchTop()) ToggleSearchPanel(QString());
  // The result of WaitUntil is returned, not asserted here; [[nodiscard]] makes callers check it,
  // and they wrap it in QVERIFY.
  return WaitUntil([] { return Page().pnlSearch->y() == ClosedSearchTop(); });
}

QColor ColourOfRow(const QImage& image, int gridRow) {
  DrawGrid* grid = Page().dgList;
  // gridRow counts from 1 and the model from 0, hence the -1; the sample point lies two pixels
  // inside the right edge of column 0, on the row's vertical middle.
  const QRect cell = grid->visualRect(grid->model()->index(gridRow - 1, 0));
  return QColor(image.pixel(cell.right() - 2, cell.center().y()));
}

QImage GridImage() {
  // Pending events, such as those from a SetRow just made, are handled first so the grab shows the
  // current selection.
  QApplication::processEvents();
  return Page().dgList->viewport()->grab().toImage();
}

// fromStdString reads the bytes as UTF-8, which keeps the Cyrillic in the recorded queries
// comparable with the expected QStrings.
QString Utf8(const std::string& text) { return QString::fromStdString(text); }

// Counts the errors that reach the error display while it lives.
class ErrorCounter {
 public:
  ErrorCounter() {
    // The lambda captures this, so the destructor has to install an empty display before the
    // counter goes, or a later error would write into freed memory.
    SetErrorDisplay([this](const QString& message) { messages_ << message; });
  }
  ~ErrorCounter() { SetErrorDisplay({}); }
  const QStringList& Messages() const { return messages_; }

 private:
  QStringList messages_;
};

}  // namespace

class CaseListTest : public QObject {
  Q_OBJECT

 private slots:
  // ListData() runs once before the first test, so each test's fixture finds the test data already
  // in place.
  void initTestCase() { ListData(); }
  // A mode set by one test (1 or 5) would otherwise change which row the next test's first load
  // selects.
  void init() { CurrentMode = 0; }

  void listQuery_data();
  void listQuery();
  void exampleSelectIsSentAsWritten();
  void emptyYearTextAddsNoYearCondition();
  void searchWithoutAListSelectsNothing();
  void keptRow_data();
  void keptRow();
  void rowKeptByTheLastCommand();
  void coloursByRule();
  void emptyMO();
  void headerSortReordersTheTableItself();
  void deleteActsOnTheSortedRow();
  void search_data();
  void search();
  void numberErrorShownOncePerText();
  void autoRepeatReleasesDoNotSearch();
  void sortMenu_data();
  void sortMenu();
  void sortMenuHidesWhenTheMouseLeavesIt();
};

// Each row gives the year text, the filter index, the order clause, and the ids the load should
// return, in order.
void CaseListTest::listQuery_data() {
  QTest::addColumn<QString>("year");
  QTest::addColumn<int>("filter");
  QTest::addColumn<QString>("clause");
  QTest::addColumn<Ids>("ids");

  // With this entry no year condition is added: the number lambda in search_data appends one only
  // for other year texts.
  const QString all = QStringLiteral("Все года");
  QTest::newRow("all years") << all << 0 << kAscById
                             << CasesOf({HumanDisease, TickDisease, LabTest, Immunoglobulin, Vaccination, PlainA, PlainB});
  QTest::newRow("2024") << "2024" << 0 << kAscById << CasesOf({HumanDisease, TickDisease, Immunoglobulin, PlainA});
  QTest::newRow("2023") << "2023" << 0 << kAscById << CasesOf({LabTest, Vaccination, PlainB});
  // A year without cases gives an empty table and a count of 0.
  QTest::newRow("2019: none") << "2019" << 0 << kAscById << Ids{};
  QTest::newRow("human disease") << all << 1 << kAscById << CasesOf({HumanDisease});
  QTest::newRow("tick disease") << all << 2 << kAscById << CasesOf({TickDisease});
  // The laboratory filter also takes the human disease case, which has a laboratory test too.
  QTest::newRow("laboratory") << all << 3 << kAscById << CasesOf({HumanDisease, LabTest});
  QTest::newRow("immunoglobulin") << all << 4 << kAscById << CasesOf({Immunoglobulin});
  // The vaccination filter also takes the immunoglobulin case.
  QTest::newRow("vaccination") << all << 5 << kAscById << CasesOf({Immunoglobulin, Vaccination});
  QTest::newRow("2024 vaccination") << "2024" << 5 << kAscById << CasesOf({Immunoglobulin});
  QTest::newRow("2023 laboratory") << "2023" << 3 << kAscById << CasesOf({LabTest});
  // Filter 9 lies past the known filters and returns every case, as filter 0 does.
  QTest::newRow("unknown filter") << all << 9 << kAscById
                                  << CasesOf({HumanDisease, TickDisease, LabTest, Immunoglobulin, Vaccination, PlainA, PlainB});
  QTest::newRow("by number, descending") << all << 0 << " ORDER BY r.id DESC"
                                         << CasesOf({PlainB, PlainA, Vaccination, Immunoglobulin, LabTest, TickDisease, HumanDisease});
  QTest::newRow("by name, descending") << all << 0 << " ORDER BY fam DESC, im DESC, ot DESC"
                                       << CasesOf({PlainB, Vaccination, Immunoglobulin, LabTest, TickDisease, HumanDisease, PlainA});
  QTest::newRow("by bite area") << all << 0 << " ORDER BY OblUkusa ASC, fam ASC, im ASC, ot ASC"
                                << CasesOf({PlainB, LabTest, HumanDisease, Immunoglobulin, PlainA, Vaccination, TickDisease});
  QTest::newRow("by bite date") << all << 0 << " ORDER BY DateNapad ASC, fam ASC, im ASC, ot ASC"
                                << CasesOf({LabTest, Vaccination, PlainB, PlainA, HumanDisease, Immunoglobulin, TickDisease});
}

// Besides the ids, the count label must match their number and the load must leave the list page
// active.
void CaseListTest::listQuery() {
  QFETCH(QString, year);
  QFETCH(int, filter);
  QFETCH(QString, clause);
  QFETCH(Ids, ids);
  MainWindowFixture fixture(As(ListData().User));
  Load(year, filter, clause);
  QCOMPARE(ListIds(), ids);
  QCOMPARE(frmMain->lblCountInfo->text(), QStringLiteral("Кол-во записей: %1").arg(ids.size()));
  QCOMPARE(frmMain->pcMain->ActivePage(), frmMain->tsList);
}

// The exact text of the single list query for 2024 with filter 2. The filter turns into
// `ZabolKlesh = "Д"` on a computed column, and the year compares Created shifted right by
// 6+6+5+5+4 = 26 bits and masked with 4095 (12 bits) against 2024. The MO is passed as a `:(…):`
// parameter.
void CaseListTest::exampleSelectIsSentAsWritten() {
  MainWindowFixture fixture(As(ListData().User));
  RecordingTransport& recorder = RecordListQueries(ListData().User, ListData().Password);
  Load(QStringLiteral("2024"), 2, kAscById);
  const QStringList sent = [&] {
    QStringList texts;
    for (const std::string& query : recorder.ListQueries()) texts << Utf8(query);
    return texts;
  }();
  const QString expected =
      QStringLiteral(
          "select r.id, Fam, Im, Ot, Sex, Dr, DateNapad, DateIzvl, DateVakzin, DateImmunog, OblUkusa, (CASE WHEN "
          "ZabolKVEKlesh = \"Д\" or ZabolKBKlesh = \"Д\" or ZabolMEKlesh = \"Д\" or ZabolGAKlesh = \"Д\" THEN \"Д\" ELSE "
          "\"Н\" END) as ZabolKlesh, (CASE WHEN ZabolKVE = \"Д\" or ZabolKB = \"Д\" or ZabolME = \"Д\" or ZabolGA = \"Д\" "
          "THEN \"Д\" ELSE \"Н\" END) as Zabol, (CASE WHEN LabIFAKlesh = \"Д\" or LabPCRKlesh = \"Д\" or LabIFAHuman = "
          "\"Д\" or LabPCRHuman = \"Д\" THEN \"Д\" ELSE \"Н\" END) as Lab from recs r  WHERE r.mo = :(%1): AND "
          "r.Created >> 6+6+5+5+4 & 4095  = 2024 AND ZabolKlesh = \"Д\" ORDER BY r.id ASC")
          .arg(Mo());
  QCOMPARE(sent, QStringList{expected});
  QCOMPARE(ListIds(), CasesOf({TickDisease}));
}

// An empty year text gives CaseListSelect with only the MO condition, and all 7 of the MO's cases.
void CaseListTest::emptyYearTextAddsNoYearCondition() {
  MainWindowFixture fixture(As(ListData().User));
  RecordingTransport& recorder = RecordListQueries(ListData().User, ListData().Password);
  Load(QString(), 0, kAscById);
  QCOMPARE(recorder.ListQueries().size(), size_t(1));
  QCOMPARE(Utf8(recorder.ListQueries()[0]), CaseListSelect + QStringLiteral(" WHERE r.mo = :(%1): ORDER BY r.id ASC").arg(Mo()));
  QCOMPARE(ListIds().size(), qsizetype(7));
}

// A failed first load leaves no list: a search typed into the empty grid sends its query,
// which finds a case; with no list to select it in, nothing is selected and nothing is reported.
void CaseListTest::searchWithoutAListSelectsNothing() {
  MainWindowFixture fixture(As(ListData().User));
  // Unbinding the grid and dropping the table leave the page as a failed first load would.
  Page().listGrid->Bind(nullptr);
  Connection().CaseListTable.reset();
  Page().dgList->SetRow(1);
  RecordingTransport& recorder = RecordListQueries(ListData().User, ListData().Password);
  ErrorCounter errors;
  QVERIFY(CloseSearchPanel());
  TypeInGrid(u'И');
  QCOMPARE(Page().edtSearch->Text(), QStringLiteral("И"));
  // The search still sends its query though there is no table to show the result in.
  QCOMPARE(recorder.ListQueries().size(), size_t(1));
  QCOMPARE(Page().dgList->Row(), 1);
  QCOMPARE(errors.Messages(), QStringList{});
  // Escape closes the search panel before the fixture ends.
  QTest::keyClick(Page().edtSearch, Qt::Key_Escape);
}

// Mode of the last command, the row selected before, the new number of data rows, and the row that
// has to be selected after the reload.
void CaseListTest::keptRow_data() {
  QTest::addColumn<int>("mode");
  QTest::addColumn<int>("oldRow");
  QTest::addColumn<int>("newLength");
  QTest::addColumn<int>("row");

  QTest::newRow("edit keeps the row") << 1 << 3 << 7 << 3;
  // Row 0 (no selection) counts as row 1, so editing keeps the first row.
  QTest::newRow("no row counts as the first") << 1 << 0 << 7 << 1;
  QTest::newRow("add selects the last") << 0 << 3 << 8 << 8;
  // Mode 2 after deleting row 7 from 7 rows: the old row is past the 6 left, so it is cut to 6.
  QTest::newRow("delete of the last row") << 2 << 7 << 6 << 6;
  QTest::newRow("shorter list after settings") << 3 << 5 << 2 << 2;
  QTest::newRow("edit in a longer list") << 1 << 4 << 9 << 4;
  QTest::newRow("the row before the last") << 1 << 4 << 5 << 4;
  // An empty list still selects row 1, the grid's single blank row.
  QTest::newRow("empty list") << 1 << 3 << 0 << 1;
  QTest::newRow("add to an empty list") << 0 << 0 << 0 << 1;
}

void CaseListTest::keptRow() {
  QFETCH(int, mode);
  QFETCH(int, oldRow);
  QFETCH(int, newLength);
  QFETCH(int, row);
  // The grid has a header row and at least one data row.
  const int gridRowCount = std::max(newLength, 1) + 1;
  // The grid count adds the header row, e.g. 7 data rows give 8, and an empty list counts one
  // blank data row, giving 2.
  QCOMPARE(KeptListRow(quint8(mode), oldRow, gridRowCount), row);
}

void CaseListTest::rowKeptByTheLastCommand() {
  MainWindowFixture fixture(As(ListData().User));
  QCOMPARE(Page().dgList->Row(), 7);  // the first load after the start (mode 0) selects the last row
  CurrentMode = 1;
  Page().dgList->SetRow(3);
  // Mode 1 with row 3 selected keeps row 3 when all 7 cases load again.
  Load(QStringLiteral("Все года"), 0, kAscById);
  QCOMPARE(Page().dgList->Row(), 3);
  // The laboratory filter leaves 2 rows, so the kept row 3 is cut down to 2.
  Load(QStringLiteral("Все года"), 3, kAscById);
  QCOMPARE(Page().dgList->Row(), 2);
  CurrentMode = 0;
  // Mode 0 selects the last row again, 7 of 7.
  Load(QStringLiteral("Все года"), 0, kAscById);
  QCOMPARE(Page().dgList->Row(), 7);
}

// In id order the rows follow the order of the rules, so rules[row - 1] holds the colours of each
// grid row; every row is checked with each of the 7 rows selected, 49 checks in all.
void CaseListTest::coloursByRule() {
  MainWindowFixture fixture(As(ListData().User));
  Load(QStringLiteral("Все года"), 0, kAscById);
  struct Rule {
    QColor other, selected;
  };
  // The odd plain row takes the grid's own Base colour, so the expectation follows the palette in
  // use.
  const QColor base = Page().dgList->palette().color(QPalette::Base);
  const QColor silver(192, 192, 192);
  const Rule rules[] = {
      {QColor(250, 100, 100), QColor(200, 50, 50)},    // human disease (and a laboratory test)
      {QColor(250, 150, 250), QColor(200, 100, 200)},  // tick disease
      {QColor(150, 250, 100), QColor(50, 200, 50)},    // laboratory test
      {QColor(250, 220, 170), QColor(245, 190, 110)},  // immunoglobulin (and a vaccination)
      {QColor(255, 250, 205), QColor(255, 235, 155)},  // vaccination
      {QColor(240, 240, 240), silver},                 // plain, even row
      {base, silver},                                  // plain, odd row
  };
  for (int selected = 1; selected <= 7; ++selected) {
    Page().dgList->SetRow(selected);
    const QImage image = GridImage();
    for (int row = 1; row <= 7; ++row) {
      const QColor expected = row == selected ? rules[row - 1].selected : rules[row - 1].other;
      QVERIFY2(ColourOfRow(image, row) == expected,
               qPrintable(QStringLiteral("row %1 with row %2 selected: %3, not %4")
                              .arg(row)
                              .arg(selected)
                              .arg(ColourOfRow(image, row).name(), expected.name())));
    }
  }
  // Columns 11 to 13 hold the computed ZabolKlesh, Zabol and Lab values of the select; they are
  // loaded but zero wide, while columns 0 to 10 show.
  for (int column = 11; column <= 13; ++column) QCOMPARE(Page().dgList->columnWidth(column), 0);
  for (int column = 0; column <= 10; ++column) QVERIFY(Page().dgList->columnWidth(column) > 0);
  for (int column = 0; column < 14; ++column) {
    QCOMPARE(Page().dgList->model()->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString(),
             ListCaptions[column]);
  }
  // Column 7 (DateIzvl) shows date and time, column 6 (DateNapad) only the date, and column 9 of
  // row index 3 (the immunoglobulin case) its DateImmunog.
  QCOMPARE(Page().dgList->model()->index(0, 7).data().toString(), QStringLiteral("03.05.2024 12:15"));
  QCOMPARE(Page().dgList->model()->index(0, 6).data().toString(), QStringLiteral("03.05.2024"));
  QCOMPARE(Page().dgList->model()->index(3, 9).data().toString(), QStringLiteral("06.05.2024"));
}

// An MO without cases still gets a table; the grid keeps one blank selected row painted silver,
// the edit, delete and info buttons are off, and all 14 columns have width.
void CaseListTest::emptyMO() {
  MainWindowFixture fixture(As(ListData().EmptyUser));
  QVERIFY(Connection().CaseListTable);
  QCOMPARE(Page().dgList->model()->rowCount(), 1);
  QCOMPARE(Page().dgList->Row(), 1);
  QCOMPARE(frmMain->lblCountInfo->text(), QStringLiteral("Кол-во записей: 0"));
  for (SpeedButton* button : {frmMain->btnEdit, frmMain->btnDel, frmMain->btnInfo}) QVERIFY(!button->isEnabled());
  for (int column = 0; column < 14; ++column) QVERIFY(Page().dgList->columnWidth(column) > 0);
  QCOMPARE(ColourOfRow(GridImage(), 1), QColor(192, 192, 192));

  // Return on the empty list is checked to move to the add page and to set the mode to 0, starting
  // from a mode other than 0.
  CurrentMode = 5;
  Page().dgList->setFocus();
  QTest::keyClick(Page().dgList, Qt::Key_Return);
  QCOMPARE(CurrentMode, quint8(0));
  QVERIFY(frmMain->tsDataPat->TabVisible());
  QVERIFY(!frmMain->tsList->TabVisible());
}

// Clicking a header reorders the loaded table, not only the view: ListIds reads the table rows,
// and edits and searches afterwards find cases at their new rows.
void CaseListTest::headerSortReordersTheTableItself() {
  MainWindowFixture fixture(As(ListData().User));
  Load(QStringLiteral("Все года"), 0, kAscById);
  QHeaderView* header = Page().dgList->horizontalHeader();
  const auto clickHeader = [&](int column) {
    const QPoint centre(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, centre);
  };
  Page().dgList->setFocus();
  clickHeader(1);
  QCOMPARE(ListIds(), CasesOf({PlainA, HumanDisease, TickDisease, LabTest, Immunoglobulin, Vaccination, PlainB}));
  // A second click on the same column turns ascending into descending.
  clickHeader(1);
  QCOMPARE(ListIds(), CasesOf({PlainB, Vaccination, Immunoglobulin, LabTest, HumanDisease, TickDisease, PlainA}));
  QCOMPARE(header->sortIndicatorSection(), 1);
  QCOMPARE(header->sortIndicatorOrder(), Qt::DescendingOrder);
  // With the list sorted, Left sorts by the column before (back to id order) and Right by the next
  // one, starting ascending.
  QTest::keyClick(Page().dgList, Qt::Key_Left);
  QCOMPARE(ListIds(), CasesOf({HumanDisease, TickDisease, LabTest, Immunoglobulin, Vaccination, PlainA, PlainB}));
  QTest::keyClick(Page().dgList, Qt::Key_Right);
  QCOMPARE(ListIds(), CasesOf({PlainA, HumanDisease, TickDisease, LabTest, Immunoglobulin, Vaccination, PlainB}));
  // Header sorting leaves the query's order clause unchanged.
  QCOMPARE(OrderByClause, kAscById);

  // The row shown is the row edited and searched: the table itself was sorted.
  Page().dgList->SetRow(5);
  QCOMPARE(SelectedCase(), int(Immunoglobulin));
  QCOMPARE(TSQLRecs::GetCurrent(Page().dgList->Row())->ID, ListData().Cases[Immunoglobulin]);
  // In the name-sorted table row 5 holds the immunoglobulin case and row 6 the vaccination case,
  // both by the grid and by the table's own lookups.
  QCOMPARE(Connection().CaseListTable->RowFromID(ListData().Cases[Vaccination]), 6);
  QVERIFY(CloseSearchPanel());
  QTest::mouseClick(frmMain->btnEdit, Qt::LeftButton);
  QCOMPARE(frmMain->pcMain->ActivePage(), frmMain->tsDataPat);
  QCOMPARE(frmMain->caseEdit->cbbFam->Text(), QStringLiteral("ПЕТРОВ"));
  QCOMPARE(frmMain->caseEdit->cbbIm->Text(), QStringLiteral("ОЛЕГ"));
  // Cancelling the edit returns to the list with the header order and row 5 kept.
  ClientCancelClick();
  QCOMPARE(ListIds(), CasesOf({PlainA, HumanDisease, TickDisease, LabTest, Immunoglobulin, Vaccination, PlainB}));
  QCOMPARE(Page().dgList->Row(), 5);
  TypeInGrid(u'С');
  // The search for СИДОРОВ finds the vaccination case at its row in the sorted table, row 6, not
  // at its row in id order.
  TypeInSearch(QStringLiteral("ИДОРОВ"));
  QCOMPARE(SelectedCase(), int(Vaccination));
  QCOMPARE(Page().dgList->Row(), 6);
}

void CaseListTest::deleteActsOnTheSortedRow() {
  MainWindowFixture fixture(As(ListData().User));
  // An eighth case of the same MO; added after the others, it comes last in id order.
  TSQLRecs extra;
  extra.MO = static_cast<qint32>(ListData().MO);
  extra.Fam = QStringLiteral("ЮДИН");
  extra.Im = QStringLiteral("ЮРИЙ");
  extra.Sex = SexMale;
  const qint64 extraId = Connection().RestClient->Add(extra);
  QVERIFY(extraId != 0);
  Load(QStringLiteral("Все года"), 0, kAscById);
  QCOMPARE(ListIds().size(), qsizetype(8));
  QCOMPARE(ListIds().last(), extraId);

  Page().listGrid->SortChange(1);
  // Two sort changes on column 1 give descending names, which put the added case second.
  Page().listGrid->SortChange(1);
  QCOMPARE(ListIds().mid(0, 2), (Ids{ListData().Cases[PlainB], extraId}));
  Page().dgList->SetRow(2);
  // Answers the question of the deletion with Enter (the confirming key of the question face).
  QTimer answer;
  // The deletion question opens as a modal box whose loop blocks the key click below; the timer
  // checks every 20 ms for a visible modal widget, stops itself, then confirms it with Return.
  QObject::connect(&answer, &QTimer::timeout, [&answer] {
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal->isVisible()) {
      answer.stop();
      QTest::keyClick(modal, Qt::Key_Return);
    }
  });
  answer.start(20);
  // Mode 1 makes the reload after the deletion keep row 2.
  CurrentMode = 1;
  Page().dgList->setFocus();
  QTest::keyClick(Page().dgList, Qt::Key_Delete);
  // The reload after the deletion returns the table to id order without the added case.
  QCOMPARE(ListIds(), CasesOf({HumanDisease, TickDisease, LabTest, Immunoglobulin, Vaccination, PlainA, PlainB}));
  QCOMPARE(Page().dgList->Row(), 2);
}

void CaseListTest::search_data() {
  QTest::addColumn<QString>("year");
  QTest::addColumn<int>("filter");
  QTest::addColumn<QString>("clause");
  QTest::addColumn<QString>("typed");  // the first character goes to the grid
  QTest::addColumn<QString>("sql");    // the last query sent; empty: none
  QTest::addColumn<int>("selected");   // -1: the selection stays

  const QString all = QStringLiteral("Все года");
  const QString mo = Mo();
  const QString names = QStringLiteral("select r.id, fam, im, ot from recs r  WHERE r.mo = :(%1): AND ").arg(mo);
  const QString desc = QStringLiteral(" ORDER BY fam DESC, im DESC, ot DESC");
  // The expected query of a search by number: the MO condition, a year condition unless all years
  // are shown, and the id as a parameter.
  const auto number = [&](qint64 id, const QString& year, const QString& order) {
    QString sql = QStringLiteral("select id from recs r  WHERE r.mo = :(%1):").arg(mo);
    if (year != QStringLiteral("Все года")) sql += QStringLiteral(" AND r.Created >> 6+6+5+5+4 & 4095  = ") + year;
    return sql + QStringLiteral(" AND id = :(%1): ORDER BY r.id %2").arg(id).arg(order);
  };
  const auto& cases = ListData().Cases;

  // The lower-case letter is sent upper-case; with the list in ascending id order the name search
  // asks for names descending.
  QTest::newRow("и from the grid") << all << 0 << kAscById << "и" << names + "fam like :('И%'):" + desc << int(LabTest);
  QTest::newRow("surname and a blank") << all << 0 << kAscById << "ИВАНОВ "
                                       << names + "fam like :('ИВАНОВ%'): AND im like :('%'):" + desc << int(LabTest);
  // Two blanks give an empty first-name pattern and put the last word into the patronymic.
  QTest::newRow("two blanks") << all << 0 << kAscById << "ИВАНОВ  ИВАН"
                              << names + "fam like :('ИВАНОВ%'): AND im like :('%'): AND ot like :('ИВАН%'):" + desc
                              << int(HumanDisease);
  QTest::newRow("surname and first name") << all << 0 << kAscById << "ИВАНОВ ИВ"
                                          << names + "fam like :('ИВАНОВ%'): AND im like :('ИВ%'):" + desc
                                          << int(HumanDisease);
  QTest::newRow("number") << "2024" << 0 << kAscById << QString::number(cases[TickDisease])
                          << number(cases[TickDisease], QStringLiteral("2024"), QStringLiteral("DESC"))
                          << int(TickDisease);
  // The other MO's id is sent, but the MO condition finds nothing, so the selection stays.
  QTest::newRow("another MO's number") << all << 0 << kAscById << QString::number(ListData().OtherMOCase)
                                       << number(ListData().OtherMOCase, all, QStringLiteral("DESC")) << -1;
  // The number query carries no filter condition; the case it finds is not in the filtered list,
  // so the selection stays.
  QTest::newRow("a case the filter hides") << all << 2 << kAscById << QString::number(cases[HumanDisease])
                                           << number(cases[HumanDisease], all, QStringLiteral("DESC")) << -1;
  // `+7` is not taken as a number and goes to the name search.
  QTest::newRow("+7 searches names") << all << 0 << kAscById << "+7" << names + "fam like :('+7%'):" + desc << -1;
  // Blanks alone send no query.
  QTest::newRow("blanks only") << all << 0 << kAscById << "   " << QString() << -1;
  // After a descending id order the name search asks for names ascending.
  QTest::newRow("after a descending order") << all << 0 << " ORDER BY r.id DESC" << "и"
                                            << names + "fam like :('И%'): ORDER BY fam ASC, im ASC, ot ASC"
                                            << int(HumanDisease);
  // "ИВАНОВ " selected a case on the way; the other MO's ИВАНОВ ЯКОВ is not found.
  QTest::newRow("another MO's name") << all << 0 << kAscById << "ИВАНОВ Я"
                                     << names + "fam like :('ИВАНОВ%'): AND im like :('Я%'):" + desc << int(LabTest);
}

void CaseListTest::search() {
  QFETCH(QString, year);
  QFETCH(int, filter);
  QFETCH(QString, clause);
  QFETCH(QString, typed);
  QFETCH(QString, sql);
  QFETCH(int, selected);
  MainWindowFixture fixture(As(ListData().User));
  RecordingTransport& recorder = RecordListQueries(ListData().User, ListData().Password);
  Load(year, filter, clause);
  CurrentMode = 1;
  // Row 1 is selected first so the case before can be compared when nothing is selected.
  Page().dgList->SetRow(1);
  const int rowBefore = Page().dgList->Row();
  const int caseBefore = SelectedCase();
  QVERIFY(CloseSearchPanel());
  // Clearing the recorder leaves only the queries sent by the typing.
  recorder.Clear();

  // The first character goes to the grid, which opens the search with it upper-cased and moves the
  // focus to the search edit.
  TypeInGrid(typed[0]);
  QCOMPARE(Page().edtSearch->Text(), typed.left(1).toUpper());
  QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(Page().edtSearch));
  TypeInSearch(typed.mid(1));
  QCOMPARE(Page().edtSearch->Text(), typed.toUpper());

  const auto queries = recorder.ListQueries();
  // Only the last query counts; an empty sql means none was sent.
  QCOMPARE(queries.empty() ? QString() : Utf8(queries.back()), sql);
  QCOMPARE(SelectedCase(), selected >= 0 ? selected : caseBefore);
  if (selected < 0) QCOMPARE(Page().dgList->Row(), rowBefore);

  // Escape closes the open panel and hands the focus back to the grid.
  QTRY_COMPARE(Page().pnlSearch->y(), OpenSearchTop());
  QTest::keyClick(Page().edtSearch, Qt::Key_Escape);
  QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(Page().dgList));
  QTRY_COMPARE(Page().pnlSearch->y(), ClosedSearchTop());
}

void CaseListTest::numberErrorShownOncePerText() {
  MainWindowFixture fixture(As(ListData().User));
  ErrorCounter errors;
  QVERIFY(CloseSearchPanel());
  TypeInGrid(u'А');
  // "А1" is searched as a number and reported once.
  TypeInSearch(QStringLiteral("1"));
  QCOMPARE(Page().edtSearch->Text(), QStringLiteral("А1"));
  QCOMPARE(errors.Messages().size(), qsizetype(1));
  // The release of the key that closed the error box.
  QTest::sendKeyEvent(QTest::Release, Page().edtSearch, Qt::Key_Return, QStringLiteral("\r"), {});
  QCOMPARE(errors.Messages().size(), qsizetype(1));
  // Another text that is no number is reported again.
  TypeInSearch(QStringLiteral("2"));
  // A changed text that is still no number is reported again.
  QCOMPARE(errors.Messages().size(), qsizetype(2));
  // Control characters typed in the grid open the search empty.
  QTest::keyClick(Page().edtSearch, Qt::Key_Escape);
  QTRY_COMPARE(Page().pnlSearch->y(), ClosedSearchTop());
  // Character 8, a backspace, typed in the grid opens the search with an empty text and reports
  // nothing.
  TypeInGrid(QChar(8));
  QCOMPARE(Page().edtSearch->Text(), QString());
  QCOMPARE(errors.Messages().size(), qsizetype(2));
}

void CaseListTest::autoRepeatReleasesDoNotSearch() {
  MainWindowFixture fixture(As(ListData().User));
  RecordingTransport& recorder = RecordListQueries(ListData().User, ListData().Password);
  QVERIFY(CloseSearchPanel());
  TypeInGrid(u'П');
  QCOMPARE(recorder.ListQueries().size(), size_t(1));
  // A release marked as auto-repeat sends no search query.
  QKeyEvent held(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QStringLiteral("Е"), true);
  QApplication::sendEvent(Page().edtSearch, &held);
  QCOMPARE(recorder.ListQueries().size(), size_t(1));
  // A plain release of the same key sends the second query, which selects the immunoglobulin case.
  QTest::sendKeyEvent(QTest::Release, Page().edtSearch, Qt::Key_unknown, QStringLiteral("Е"), {});
  QCOMPARE(recorder.ListQueries().size(), size_t(2));
  QCOMPARE(SelectedCase(), int(Immunoglobulin));
}

// tags are the menu buttons clicked in turn, glyph is the resource the chosen button shows, and
// marked is the header column shown as sorted.
void CaseListTest::sortMenu_data() {
  QTest::addColumn<QList<int>>("tags");
  QTest::addColumn<QString>("clause");
  QTest::addColumn<int>("glyphButton");  // -1: no glyph on any button
  QTest::addColumn<QString>("glyph");
  QTest::addColumn<Ids>("ids");
  QTest::addColumn<int>("marked");  // the header's sort column; -1 none

  QTest::newRow("at start") << QList<int>{} << QString(kAscById) << -1 << QString() << CasesOf({HumanDisease, TickDisease, LabTest, Immunoglobulin, Vaccination, PlainA, PlainB}) << -1;
  QTest::newRow("by name") << QList<int>{1} << " ORDER BY fam DESC, im DESC, ot DESC" << 1 << "sort_down"
                           << CasesOf({PlainB, Vaccination, Immunoglobulin, LabTest, TickDisease, HumanDisease, PlainA}) << 1;
  // A second click on the same button turns descending into ascending.
  QTest::newRow("by name twice") << QList<int>{1, 1} << " ORDER BY fam ASC, im ASC, ot ASC" << 1 << "sort_up"
                                 << CasesOf({PlainA, HumanDisease, TickDisease, LabTest, Immunoglobulin, Vaccination, PlainB}) << 1;
  // Another button starts descending again, and sorting by number sets no header indicator.
  QTest::newRow("then by number") << QList<int>{1, 1, 0} << " ORDER BY r.id DESC" << 0 << "sort_down"
                                  << CasesOf({PlainB, PlainA, Vaccination, Immunoglobulin, LabTest, TickDisease, HumanDisease}) << -1;
  // The bite date marks column 6 (DateNapad) in the header, and the bite area marks column 10
  // (OblUkusa).
  QTest::newRow("by bite date") << QList<int>{3} << " ORDER BY DateNapad DESC, fam DESC, im DESC, ot DESC" << 3
                                << "sort_down"
                                << CasesOf({TickDisease, Immunoglobulin, HumanDisease, PlainA, PlainB, Vaccination, LabTest}) << 6;
  QTest::newRow("by bite area") << QList<int>{2} << " ORDER BY OblUkusa DESC, fam DESC, im DESC, ot DESC" << 2
                                << "sort_down"
                                << CasesOf({TickDisease, Vaccination, PlainA, Immunoglobulin, HumanDisease, LabTest, PlainB}) << 10;
}

void CaseListTest::sortMenu() {
  QFETCH(QList<int>, tags);
  QFETCH(QString, clause);
  QFETCH(int, glyphButton);
  QFETCH(QString, glyph);
  QFETCH(Ids, ids);
  QFETCH(int, marked);
  MainWindowFixture fixture(As(ListData().User));
  Load(QStringLiteral("Все года"), 0, kAscById);
  TfrmMenuSort* menu = frmMenuSort;
  QVERIFY(!menu->isVisible());
  for (const int tag : tags) {
    QTest::mouseClick(frmMain->btnSort, Qt::LeftButton);
    QVERIFY(frmMain->btnSort->Down());
    QVERIFY(menu->isVisible());
    QTRY_COMPARE(AlphaBlendValue(menu), quint8(255));
    const QRect window = frmMain->geometry();
    // The shown menu settles 128 pixels below the window's top, and the hidden one at 115.
    QTRY_COMPARE(menu->y(), window.y() + 128);
    // btnSort stands at 682 in the command bar, 186 wide with its caption and 54 without; the
    // menu's client area is 241 wide inside a border of 4.
    const int sortWidth = frmMain->btnSort->width();
    QVERIFY(sortWidth == 186 || sortWidth == 54);
    // With a width of 186: 682 + 93 - 249/2 (124 in integers) + 5 = 656; with 54: 682 + 27 - 124 +
    // 5 = 590.
    QCOMPARE(menu->x() - window.x(), 682 + sortWidth / 2 - (241 + 2 * 4) / 2 + 5);
    QTest::mouseClick(menu->OrderButton(tag), Qt::LeftButton);
    // The sort button stays down only while the menu is open.
    QVERIFY(!frmMain->btnSort->Down());
    QTRY_COMPARE(AlphaBlendValue(menu), quint8(0));
    QTRY_VERIFY(!menu->isVisible());
    QTRY_COMPARE(menu->y(), frmMain->geometry().y() + 115);
  }
  QCOMPARE(OrderByClause, clause);
  // Of the four buttons only the chosen one shows its glyph and stays down; the others show
  // nothing or sort_none.
  for (int tag = 0; tag < 4; ++tag) {
    const QImage shown = menu->OrderButton(tag)->Glyph();
    if (tag == glyphButton) {
      QCOMPARE(shown, LoadPngResource(glyph));
      QVERIFY(menu->OrderButton(tag)->Down());
    } else {
      QVERIFY(shown.isNull() || shown == LoadPngResource(QStringLiteral("sort_none")));
    }
  }
  QCOMPARE(ListIds(), ids);
  QHeaderView* header = Page().dgList->horizontalHeader();
  QCOMPARE(header->isSortIndicatorShown(), marked >= 0);
  if (marked >= 0) QCOMPARE(header->sortIndicatorSection(), marked);
}

void CaseListTest::sortMenuHidesWhenTheMouseLeavesIt() {
  MainWindowFixture fixture(As(ListData().User));
  TfrmMenuSort* menu = frmMenuSort;
  QTest::mouseClick(frmMain->btnSort, Qt::LeftButton);
  QTRY_COMPARE(AlphaBlendValue(menu), quint8(255));
  QEvent leave(QEvent::Leave);
  // Onto the pointer image at the top: still inside the window.
  QCursor::setPos(menu->imgBG->mapToGlobal(menu->imgBG->rect().center()));
  // Setting the cursor has no effect on some platforms, and the test cannot run there.
  if (!WaitUntil([&] { return QCursor::pos() == menu->imgBG->mapToGlobal(menu->imgBG->rect().center()); })) {
    QSKIP("the platform does not move the cursor");
  }
  // A Leave with the pointer still inside the menu window neither hides it nor releases the sort
  // button.
  QApplication::sendEvent(menu->pnlHolder, &leave);
  QCOMPARE(AlphaBlendValue(menu), quint8(255));
  QVERIFY(frmMain->btnSort->Down());
  // Out of the window.
  QCursor::setPos(menu->mapToGlobal(QPoint(menu->width() + 20, menu->height() + 20)));
  // The check waits until the cursor is past the menu's right edge before the second Leave is
  // sent.
  QTRY_VERIFY(QCursor::pos().x() > menu->mapToGlobal(QPoint(menu->width(), 0)).x());
  // With the pointer outside, the Leave hides the menu: the button is released and the menu fades
  // to 0.
  QApplication::sendEvent(menu->pnlHolder, &leave);
  QVERIFY(!frmMain->btnSort->Down());
  QTRY_COMPARE(AlphaBlendValue(menu), quint8(0));
  QTRY_VERIFY(!menu->isVisible());
}

WINDOW_TEST_MAIN(CaseListTest)
#include "case_list_test.moc"
