// Ctrl+A in the search edit, typed as a keyboard types it (the key with its control
// character): the whole search text is selected, and the next key typed replaces it.
#include <QTest>

#include "list_test_data.h"
#include "main_window_fixture.h"
#include "platform/grid/draw_grid.h"
#include "platform/widgets/edit.h"
#include "platform/widgets/panel.h"
#include "ui/case_list/case_list_page.h"
#include "ui/case_list/case_search.h"
#include "ui/main_window/main_window.h"
#include "window_test_main.h"

namespace {

CaseListPage& Page() { return *frmMain->caseList; }

}  // namespace

class SearchSelectAllTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { ListData(); }
  void ctrlASelectsTheWholeText_data();
  void ctrlASelectsTheWholeText();
};

void SearchSelectAllTest::ctrlASelectsTheWholeText_data() {
  QTest::addColumn<QString>("typed");  // the first character is typed in the grid
  QTest::addColumn<QString>("then");   // typed over the selection
  QTest::newRow("name") << QStringLiteral("ИВА") << QStringLiteral("П");
  QTest::newRow("number") << QStringLiteral("125") << QStringLiteral("7");
}

void SearchSelectAllTest::ctrlASelectsTheWholeText() {
  QFETCH(QString, typed);
  QFETCH(QString, then);
  MainWindowFixture fixture(As(ListData().User));
  DrawGrid* grid = Page().dgList;
  Edit* search = Page().edtSearch;
  grid->setFocus();
  // The first key raises the panel from its start position, the next opens it.
  PressKey(grid, KeyOf(typed[0]), typed.left(1));
  QTRY_COMPARE(Page().pnlSearch->y(), ClosedSearchTop());
  PressKey(grid, KeyOf(typed[0]), typed.left(1));
  QTRY_VERIFY(search->hasFocus());
  PressKeys(search, typed.mid(1));
  QCOMPARE(search->Text(), typed);

  PressCtrl(search, Qt::Key_A);
  QCOMPARE(search->selectedText(), typed);
  PressKeys(search, then);
  QCOMPARE(search->Text(), then);
}

WINDOW_TEST_MAIN(SearchSelectAllTest)
#include "search_select_all_test.moc"
