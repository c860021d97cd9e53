/*
 * Tests the gray-out overlay. ShowGrayOut puts one frameless, disabled, black top-level window
 * named GrayOutForm at alpha 64 over each screen. A second show adds nothing, and HideGrayOut
 * removes the overlays and may be called when none are shown. IsMouseOutside is checked at a
 * panel's edges. OverlayWindows finds the overlays by object name, and cleanup hides them after
 * each case so none carries into the next.
 */
#include <QCursor>
#include <QPushButton>
#include <QScreen>
#include <QtTest>

#include "platform/widgets/panel.h"
#include "utility/animations.h"
#include "utility/gray_out.h"
#include "window_test_main.h"

namespace {

QList<QWidget*> OverlayWindows() {
  QList<QWidget*> overlays;
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (widget->objectName() == QLatin1String("GrayOutForm")) overlays.append(widget);
  }
  return overlays;
}

}  // namespace

class GrayOutTest : public QObject {
  Q_OBJECT

 private slots:
  void cleanup() { HideGrayOut(); }
  void overlayCoversEveryScreen();
  void secondShowAddsNothing();
  void hideWithoutOverlayDoesNothing();
  void mouseOutsideUsesStrictComparisons_data();
  void mouseOutsideUsesStrictComparisons();
};

void GrayOutTest::overlayCoversEveryScreen() {
  const QList<QScreen*> screens = QGuiApplication::screens();
  // The case relies on the test platform offering exactly two screens.
  QCOMPARE(screens.size(), 2);
  ShowGrayOut();
  const QList<QWidget*> overlays = OverlayWindows();
  QCOMPARE(overlays.size(), screens.size());
  QSet<QRect> covered;
  for (QWidget* overlay : overlays) {
    QVERIFY(overlay->isVisible());
    QVERIFY(!overlay->isEnabled());
    QVERIFY(overlay->windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(int(AlphaBlendValue(overlay)), 64);
    QCOMPARE(overlay->palette().color(QPalette::Window), QColor(Qt::black));
    // The grabbed pixel checks the painted colour, not only the palette.
    QCOMPARE(overlay->grab().toImage().pixelColor(5, 5), QColor(Qt::black));
    covered.insert(overlay->geometry());
  }
  // Each screen's geometry must equal the geometry of one of the overlays.
  for (QScreen* screen : screens) QVERIFY(covered.contains(screen->geometry()));

  HideGrayOut();
  // topLevelWidgets also lists hidden widgets, so an empty list means the overlays no longer exist
  // as top-level widgets.
  QVERIFY(OverlayWindows().isEmpty());
}

void GrayOutTest::secondShowAddsNothing() {
  ShowGrayOut();
  const QList<QWidget*> first = OverlayWindows();
  ShowGrayOut();
  QCOMPARE(OverlayWindows(), first);
}

void GrayOutTest::hideWithoutOverlayDoesNothing() {
  HideGrayOut();
  HideGrayOut();
  QVERIFY(OverlayWindows().isEmpty());
}

void GrayOutTest::mouseOutsideUsesStrictComparisons_data() {
  QTest::addColumn<QPoint>("cursor");  // relative to the panel's client area
  QTest::addColumn<bool>("outside");
  QTest::newRow("on a child button") << QPoint(30, 30) << false;
  QTest::newRow("on the panel") << QPoint(100, 150) << false;
  QTest::newRow("top left pixel") << QPoint(0, 0) << false;
  // The panel is 200 by 300, so x=200 and y=300 are one past its last pixel, yet they still count
  // as inside. On the right and bottom only x>200 or y>300 is outside, while on the left and top
  // -1 is already outside.
  QTest::newRow("just past the right edge") << QPoint(200, 50) << false;
  QTest::newRow("just past the bottom edge") << QPoint(50, 300) << false;
  QTest::newRow("past the bottom right corner") << QPoint(200, 300) << false;
  QTest::newRow("two past the right edge") << QPoint(201, 50) << true;
  QTest::newRow("two past the bottom edge") << QPoint(50, 301) << true;
  QTest::newRow("left of the panel") << QPoint(-1, 50) << true;
  QTest::newRow("above the panel") << QPoint(50, -1) << true;
}

void GrayOutTest::mouseOutsideUsesStrictComparisons() {
  QFETCH(QPoint, cursor);
  QFETCH(bool, outside);
  QWidget window;
  window.setGeometry(100, 100, 400, 400);
  auto* menu = new Panel(&window);
  menu->setGeometry(50, 40, 200, 300);
  auto* button = new QPushButton(QStringLiteral("Статистика"), menu);
  button->setGeometry(10, 10, 120, 50);
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));

  // The point is mapped from the panel's client coordinates to global ones; the panel sits at
  // (50,40) in a window at (100,100).
  QCursor::setPos(menu->mapToGlobal(cursor));
  QCOMPARE(IsMouseOutside(menu), outside);
}

WINDOW_TEST_MAIN(GrayOutTest)
#include "gray_out_test.moc"
