#include <QApplication>
#include <QTest>

#include "list_test_data.h"
#include "main_window_fixture.h"
#include "platform/grid/draw_grid.h"
#include "platform/widgets/edit.h"
#include "platform/widgets/panel.h"
#include "platform/widgets/speed_button.h"
#include "screenshots.h"
#include "ui/case_list/case_list_page.h"
#include "ui/case_list/case_search.h"
#include "ui/main_window/main_window.h"
#include "ui/sort_menu/sort_menu.h"
#include "utility/animations.h"
#include "window_test_main.h"

namespace {

MainWindowFixture::Options As(const QString& user) {
  MainWindowFixture::Options options;
  options.UserName = user;
  options.Password = ListData().Password;
  return options;
}

}  // namespace

class CaseListScreenshots : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { ListData(); }

  void listSortedByNameWithSelection() {
    MainWindowFixture fixture(As(ListData().User));
    QTest::mouseClick(frmMain->btnSort, Qt::LeftButton);
    QTRY_COMPARE(AlphaBlendValue(frmMenuSort), quint8(255));
    QTest::mouseClick(frmMenuSort->btnOrderByFIO, Qt::LeftButton);
    QTRY_VERIFY(!frmMenuSort->isVisible());
    frmMain->caseList->dgList->SetRow(3);
    QVERIFY(!SaveWidgetScreenshot(frmMain, QStringLiteral("case_list")).isEmpty());
  }

  void openSearchPanel() {
    MainWindowFixture fixture(As(ListData().User));
    ToggleSearchPanel(QString());
    QTRY_COMPARE(frmMain->caseList->pnlSearch->y(), ClosedSearchTop());
    DrawGrid* grid = frmMain->caseList->dgList;
    grid->setFocus();
    QTest::sendKeyEvent(QTest::Press, grid, Qt::Key_unknown, QStringLiteral("и"), {});
    QTest::sendKeyEvent(QTest::Release, QApplication::focusWidget(), Qt::Key_unknown, QStringLiteral("и"), {});
    QTRY_COMPARE(frmMain->caseList->pnlSearch->y(), OpenSearchTop());
    QVERIFY(!SaveWidgetScreenshot(frmMain, QStringLiteral("case_list_search")).isEmpty());
  }

  void sortMenuUnderItsButton() {
    MainWindowFixture fixture(As(ListData().User));
    QTest::mouseClick(frmMain->btnSort, Qt::LeftButton);
    QTRY_COMPARE(frmMenuSort->y(), frmMain->geometry().y() + 128);
    QTRY_COMPARE(AlphaBlendValue(frmMenuSort), quint8(255));
    QVERIFY(!SaveScreenScreenshot(QStringLiteral("sort_menu")).isEmpty());
  }

  void demoList() {
    MainWindowFixture fixture;
    frmMain->caseList->dgList->SetRow(4);
    QVERIFY(!SaveWidgetScreenshot(frmMain, QStringLiteral("case_list_demo")).isEmpty());
  }

  void emptyMO() {
    MainWindowFixture fixture(As(ListData().EmptyUser));
    QVERIFY(!SaveWidgetScreenshot(frmMain, QStringLiteral("case_list_empty")).isEmpty());
  }
};

WINDOW_TEST_MAIN(CaseListScreenshots)
#include "case_list_screenshots_test.moc"
