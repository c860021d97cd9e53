#include <QApplication>
#include <QHeaderView>
#include <QTest>
#include <algorithm>
#include <functional>

#include "list_test_data.h"
#include "main_window_fixture.h"
#include "platform/grid/draw_grid.h"
#include "platform/widgets/edit.h"
#include "platform/widgets/panel.h"
#include "platform/widgets/speed_button.h"
#include "screenshots.h"
#include "text_ink.h"
#include "ui/case_list/case_list_page.h"
#include "ui/case_list/case_search.h"
#include "ui/main_window/main_window.h"
#include "ui/sort_menu/sort_menu.h"
#include "utility/animations.h"
#include "window_test_main.h"

namespace {

DrawGrid* Grid() { return frmMain->caseList->dgList; }

// The main window photographed; the file is named `name`.
QImage Photograph(const QString& name) { return QImage(SaveWidgetScreenshot(frmMain, name)); }

// Whether each row of the list that the photograph of the main window shows whole has text.
QList<bool> TextInRows(const QImage& photo) {
  const QImage list = PartOf(photo, frmMain, Grid()->viewport());
  QList<bool> text;
  for (int row = 0; row < Grid()->model()->rowCount(); ++row) {
    const QRect place = Grid()->visualRect(Grid()->model()->index(row, 0));
    if (place.bottom() >= list.height()) break;
    text << !TextRows(list.copy(0, place.top(), list.width(), place.height())).isEmpty();
  }
  return text;
}

// The surnames of the list from top to bottom.
QStringList Surnames() {
  QStringList names;
  for (int row = 0; row < Grid()->model()->rowCount(); ++row) names << Grid()->model()->index(row, 1).data().toString();
  return names;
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
    Grid()->SetRow(3);
    // Names descend.
    QStringList sorted = Surnames();
    std::sort(sorted.begin(), sorted.end(), std::greater<>());
    QCOMPARE(Surnames(), sorted);
    // Every case of the MO is written out.
    QCOMPARE(TextInRows(Photograph(QStringLiteral("case_list"))), QList<bool>(qsizetype(ListData().Cases.size()), true));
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
    // The panel shows its hint and the letter typed, one line each.
    const QImage photo = Photograph(QStringLiteral("case_list_search"));
    QCOMPARE(frmMain->caseList->edtSearch->text(), QStringLiteral("И"));
    QCOMPARE(TextRows(PartOf(photo, frmMain, frmMain->caseList->edtSearch)).size(), 1);
  }

  void sortMenuUnderItsButton() {
    MainWindowFixture fixture(As(ListData().User));
    QTest::mouseClick(frmMain->btnSort, Qt::LeftButton);
    QTRY_COMPARE(frmMenuSort->y(), frmMain->geometry().y() + 128);
    QTRY_COMPARE(AlphaBlendValue(frmMenuSort), quint8(255));
    // The screen shows the menu's body, with its buttons, as it paints itself.
    QWidget* body = frmMenuSort->pnlHolder;
    const QImage drawn = body->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const auto menuPart = [&](const QImage& shot) {
      return shot.copy(QRect(body->mapToGlobal(QPoint(0, 0)), drawn.size())).convertToFormat(QImage::Format_RGB32);
    };
    const QImage shot =
        SaveScreenScreenshotWhen(QStringLiteral("sort_menu"), [&](const QImage& shot) { return menuPart(shot) == drawn; });
    QVERIFY2(menuPart(shot) == drawn, "the screen does not show the sort menu");
  }

  void demoList() {
    MainWindowFixture fixture;
    Grid()->SetRow(4);
    // The demo's cases fill the list, each written out.
    const QList<bool> text = TextInRows(Photograph(QStringLiteral("case_list_demo")));
    QVERIFY(text.size() > 10);
    QCOMPARE(text, QList<bool>(text.size(), true));
  }

  void emptyMO() {
    MainWindowFixture fixture(As(ListData().EmptyUser));
    // The header's captions over one empty row.
    const QImage photo = Photograph(QStringLiteral("case_list_empty"));
    QCOMPARE(TextRows(PartOf(photo, frmMain, Grid()->horizontalHeader())).size(), 1);
    QCOMPARE(TextInRows(photo), QList<bool>{false});
  }
};

WINDOW_TEST_MAIN(CaseListScreenshots)
#include "case_list_screenshots_test.moc"
