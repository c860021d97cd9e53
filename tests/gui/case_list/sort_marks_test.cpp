// The marks of the list's order, driven by real mouse clicks: the triangle of the grid's
// header and the glyph of the sort menu's button point up for an ascending order and down for
// a descending one, whether the order came from the menu or from a header click.
#include <QHeaderView>
#include <QImage>
#include <QStyle>
#include <QTest>

#include "list_test_data.h"
#include "main_window_fixture.h"
#include "platform/grid/draw_grid.h"
#include "platform/grid/grid_header.h"
#include "platform/widgets/speed_button.h"
#include "screenshots.h"
#include "ui/case_list/case_list_page.h"
#include "ui/main_window/main_window.h"
#include "ui/sort_menu/sort_menu.h"
#include "utility/animations.h"
#include "utility/resources.h"
#include "window_test_main.h"

namespace {

QHeaderView* Header() { return frmMain->caseList->dgList->horizontalHeader(); }

QImage SectionImage(int column) {
  QHeaderView* header = Header();
  const QRect section(header->sectionViewportPosition(column), 0, header->sectionSize(column), header->height());
  return header->viewport()->grab(section).toImage();
}

// The widths of the rows of the header's triangle in the column, from its top row down: the
// dark pixels at the right end of the section, inside its margin, where the caption leaves
// room for the triangle.
QList<int> MarkRowWidths(int column) {
  const QImage section = SectionImage(column);
  const int markWidth = 2 * GridHeader::MarkRows - 1;
  const int margin = Header()->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, Header());
  QList<int> widths;
  for (int y = 0; y < section.height(); ++y) {
    int width = 0;
    for (int x = section.width() - margin - markWidth; x < section.width() - margin; ++x) {
      if (qGray(section.pixel(x, y)) < 100) ++width;
    }
    if (width > 0) widths << width;
  }
  return widths;
}

void ChooseOrder(int tag) {
  QTest::mouseClick(frmMain->btnSort, Qt::LeftButton);
  QTRY_COMPARE(AlphaBlendValue(frmMenuSort), quint8(255));
  QTest::mouseClick(frmMenuSort->OrderButton(tag), Qt::LeftButton);
  QTRY_COMPARE(AlphaBlendValue(frmMenuSort), quint8(0));
}

void ClickHeader(int column) {
  QHeaderView* header = Header();
  const QPoint middle(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2);
  QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, middle);
}

}  // namespace

class SortMarksTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { ListData(); }
  void marksAgreeWithTheOrder_data();
  void marksAgreeWithTheOrder();
};

void SortMarksTest::marksAgreeWithTheOrder_data() {
  QTest::addColumn<QList<int>>("orders");   // sort menu buttons, by tag, clicked in turn
  QTest::addColumn<QList<int>>("headers");  // header sections clicked afterwards
  QTest::addColumn<int>("column");          // the marked column
  QTest::addColumn<bool>("ascending");
  QTest::newRow("by name") << QList<int>{1} << QList<int>{} << 1 << false;
  QTest::newRow("by name twice") << QList<int>{1, 1} << QList<int>{} << 1 << true;
  QTest::newRow("by bite date") << QList<int>{3} << QList<int>{} << 6 << false;
  QTest::newRow("header clicked") << QList<int>{} << QList<int>{2} << 2 << true;
  QTest::newRow("header clicked twice") << QList<int>{} << QList<int>{2, 2} << 2 << false;
  QTest::newRow("by name, then its header") << QList<int>{1} << QList<int>{1} << 1 << true;
}

void SortMarksTest::marksAgreeWithTheOrder() {
  QFETCH(QList<int>, orders);
  QFETCH(QList<int>, headers);
  QFETCH(int, column);
  QFETCH(bool, ascending);
  MainWindowFixture fixture(As(ListData().User));
  for (const int tag : orders) ChooseOrder(tag);
  for (const int section : headers) ClickHeader(section);

  SaveWidgetScreenshot(frmMain, QStringLiteral("sort_marks_") + QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'_'));
  QVERIFY(Header()->isSortIndicatorShown());
  QCOMPARE(Header()->sortIndicatorSection(), column);
  const QList<int> widths = MarkRowWidths(column);
  QCOMPARE(widths.size(), qsizetype(GridHeader::MarkRows));
  const bool pointsUp = widths.first() < widths.last();
  QVERIFY2(pointsUp == ascending, qPrintable(QStringLiteral("widths from the top: %1").arg(
                                      [&] {
                                        QStringList texts;
                                        for (const int width : widths) texts << QString::number(width);
                                        return texts.join(u' ');
                                      }())));
  // The menu's glyph shows the order of the query; a header click sorts in the grid alone.
  if (!orders.isEmpty() && headers.isEmpty()) {
    const QString glyph = pointsUp ? QStringLiteral("sort_up") : QStringLiteral("sort_down");
    QCOMPARE(frmMenuSort->OrderButton(orders.last())->Glyph(), LoadPngResource(glyph));
  }
}

WINDOW_TEST_MAIN(SortMarksTest)
#include "sort_marks_test.moc"
