// A case opened from the search with Enter and left again: the list comes back with the search
// panel in its closed position, the last search text in silver, the grid holding the focus and
// the found case selected.
#include <QApplication>
#include <QTest>

#include "list_test_data.h"
#include "main_window_fixture.h"
#include "platform/grid/draw_grid.h"
#include "platform/rest/result_table.h"
#include "platform/widgets/combo_box.h"
#include "platform/widgets/edit.h"
#include "platform/widgets/page_control.h"
#include "platform/widgets/panel.h"
#include "platform/widgets/speed_button.h"
#include "records/connection.h"
#include "screenshots.h"
#include "ui/case_edit/case_edit_pages.h"
#include "ui/case_list/case_list_page.h"
#include "ui/case_list/case_search.h"
#include "ui/main_window/main_window.h"
#include "window_test_main.h"

namespace {

CaseListPage& Page() { return *frmMain->caseList; }

qint64 SelectedId() {
  const TSQLTableJSON* table = Connection().CaseListTable.get();
  const int row = Page().dgList->Row();
  return table && row >= 1 && row <= table->RowCount() ? table->GetAsInt64(row, 0) : 0;
}

}  // namespace

class SearchReturnTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { ListData(); }
  void panelClosedWithTheLastText_data();
  void panelClosedWithTheLastText();
};

void SearchReturnTest::panelClosedWithTheLastText_data() {
  QTest::addColumn<QString>("leaveBy");
  QTest::newRow("Esc") << QStringLiteral("Esc");
  QTest::newRow("cancel button") << QStringLiteral("btnClose");
}

void SearchReturnTest::panelClosedWithTheLastText() {
  QFETCH(QString, leaveBy);
  MainWindowFixture fixture(As(ListData().User));
  DrawGrid* grid = Page().dgList;
  Edit* search = Page().edtSearch;
  grid->setFocus();
  // The first key raises the panel from its start position, the next opens it.
  PressKey(grid, Qt::Key_unknown, QStringLiteral("с"));
  QTRY_COMPARE(Page().pnlSearch->y(), ClosedSearchTop());
  PressKey(grid, Qt::Key_unknown, QStringLiteral("с"));
  QTRY_VERIFY(search->hasFocus());
  PressKeys(search, QStringLiteral("идоров"));
  QCOMPARE(search->Text(), QStringLiteral("СИДОРОВ"));
  const qint64 found = ListData().Cases[Vaccination];
  QCOMPARE(SelectedId(), found);
  QTRY_COMPARE(Page().pnlSearch->y(), OpenSearchTop());

  PressKey(search, Qt::Key_Return, QStringLiteral("\r"));
  QCOMPARE(frmMain->pcMain->ActivePage(), frmMain->tsDataPat);
  QCOMPARE(frmMain->caseEdit->cbbFam->Text(), QStringLiteral("СИДОРОВ"));
  QVERIFY(WaitForTweens());

  if (leaveBy == QStringLiteral("Esc")) {
    PressKey(QApplication::focusWidget(), Qt::Key_Escape, QStringLiteral("\x1b"));
  } else {
    QTest::mouseClick(frmMain->btnClose, Qt::LeftButton);
  }
  QCOMPARE(frmMain->pcMain->ActivePage(), frmMain->tsList);
  QVERIFY(WaitForTweens());
  const QString tag = QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'_');
  SaveWidgetScreenshot(frmMain, QStringLiteral("search_return_") + tag);
  QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(grid));
  QCOMPARE(Page().pnlSearch->y(), ClosedSearchTop());
  QCOMPARE(search->Text(), QStringLiteral("СИДОРОВ"));
  QCOMPARE(search->palette().color(QPalette::Text), QColor(192, 192, 192));
  QCOMPARE(SelectedId(), found);
}

WINDOW_TEST_MAIN(SearchReturnTest)
#include "search_return_test.moc"
