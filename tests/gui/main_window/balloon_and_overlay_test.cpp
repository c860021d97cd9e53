// The balloon hint and the grey overlay as the desktop shows them. Run under an X server
// without a compositing manager (Xvfb), the balloon is a window shaped to its painted pixels and
// the overlay a dimmed picture of the screen; run offscreen, where windows count as composed,
// the balloon is translucent with smooth edges.
#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QImage>
#include <QQueue>
#include <QScreen>
#include <QTest>

#include "main_window_fixture.h"
#include "platform/widgets/balloon_hints.h"
#include "platform/widgets/date_time_edit.h"
#include "platform/widgets/desktop_compositing.h"
#include "platform/widgets/panel.h"
#include "screenshots.h"
#include "ui/case_edit/case_edit_pages.h"
#include "ui/main_window/client_app.h"
#include "ui/main_window/main_window.h"
#include "ui/message_window/message_window.h"
#include "utility/animations.h"
#include "window_test_main.h"

namespace {

const QColor kFill(255, 255, 225);
// The overlay is black at opacity 64 of 255.
constexpr int kOverlayAlpha = 64;

QImage Screen() { return QGuiApplication::primaryScreen()->grabWindow(0).toImage(); }

// Photographs the screen (or its part `area`) into `shot`; true when it equals the photograph
// `shot` held before, so that the events processed between two calls changed nothing drawn.
bool ScreenSettled(QImage& shot, const QRect& area = QRect()) {
  QImage now = area.isNull() ? Screen() : Screen().copy(area);
  const bool same = now == shot;
  shot = std::move(now);
  return same;
}

bool Dark(const QColor& colour) { return qGray(colour.rgb()) < 100; }

bool Filled(const QColor& colour) {
  return std::abs(colour.red() - kFill.red()) <= 6 && std::abs(colour.green() - kFill.green()) <= 6 &&
         std::abs(colour.blue() - kFill.blue()) <= 6;
}

// The balloon's picture and which of its pixels belong to it: painted pixels of its own
// translucent picture, or the pixels of the screen that differ from the screen without it.
struct BalloonPicture {
  QImage image;
  QImage without;  // the screen under the balloon's window before it showed; null when composed

  int width() const { return image.width(); }
  int height() const { return image.height(); }
  QColor At(int x, int y) const { return image.pixelColor(x, y); }
  bool Painted(int x, int y) const {
    if (without.isNull()) return image.pixelColor(x, y).alpha() > 0;
    return image.pixel(x, y) != without.pixel(x, y);
  }
};

// The pixels of the fill reached from `start` without crossing the outline; false when they
// reach the edge of the window (the outline has a gap).
bool FillEnclosed(const BalloonPicture& picture, QPoint start, int& lowestRow) {
  QImage seen(picture.image.size(), QImage::Format_Mono);
  seen.fill(0);
  QQueue<QPoint> queue;
  queue.enqueue(start);
  seen.setPixel(start, 1);
  lowestRow = start.y();
  while (!queue.isEmpty()) {
    const QPoint p = queue.dequeue();
    if (p.x() == 0 || p.y() == 0 || p.x() == picture.width() - 1 || p.y() == picture.height() - 1) return false;
    lowestRow = std::max(lowestRow, p.y());
    for (const QPoint step : {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)}) {
      const QPoint next = p + step;
      if (seen.pixelIndex(next) || !Filled(picture.At(next.x(), next.y()))) continue;
      seen.setPixel(next, 1);
      queue.enqueue(next);
    }
  }
  return true;
}

}  // namespace

class BalloonAndOverlayTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { DemoServer(); }
  void balloonOutlineIsClosed();
  void overlayDimsWithoutHiding();
};

void BalloonAndOverlayTest::balloonOutlineIsClosed() {
  const bool composed = DesktopComposites();
  MainWindowFixture fixture;
  RunCommand(cmdAdd);
  QVERIFY(WaitForTweens());
  QImage before;
  if (!composed) QTRY_VERIFY(ScreenSettled(before));
  QWidget* edit = frmMain->caseEdit->dedtDateNapad;
  QCursor::setPos(edit->mapToGlobal(edit->rect().center()));
  QTest::mouseMove(edit, edit->rect().center());
  BalloonWindow* balloon = frmMain->bhMain->Balloon();
  QTRY_VERIFY(balloon->isVisible());
  QVERIFY(QTest::qWaitForWindowExposed(balloon));
  const QRect place = balloon->geometry();
  const QPoint inside(6, BalloonWindow::Padding / 2 + 1);  // in the body, left of the text
  BalloonPicture picture;
  if (composed) {
    picture.image = balloon->grab().toImage();
  } else {
    const qreal ratio = qreal(before.width()) / QGuiApplication::primaryScreen()->geometry().width();
    QCOMPARE(ratio, 1.0);
    picture.without = before.copy(place);
    QTRY_VERIFY(Filled(Screen().pixelColor(place.topLeft() + inside)));
    QTRY_VERIFY(ScreenSettled(picture.image, place));
    SaveScreenScreenshot(QStringLiteral("balloon_without_compositor"));
  }
  SaveWidgetScreenshot(balloon, composed ? QStringLiteral("balloon_composed") : QStringLiteral("balloon_shaped"));

  // The outline encloses the fill, the stem's included.
  int lowestRow = 0;
  QVERIFY2(FillEnclosed(picture, inside, lowestRow), "the fill reaches the window's edge");
  const int stemTop = picture.height() - BalloonWindow::StemHeight;
  QVERIFY2(lowestRow > stemTop, qPrintable(QStringLiteral("fill ends in row %1").arg(lowestRow)));
  // Every row of the stem ends in the outline on both sides.
  for (int y = stemTop + 1; y < picture.height(); ++y) {
    int left = -1;
    int right = -1;
    for (int x = 0; x < picture.width(); ++x) {
      if (!picture.Painted(x, y)) continue;
      if (left < 0) left = x;
      right = x;
    }
    QVERIFY2(left >= 0, qPrintable(QStringLiteral("stem row %1 is empty").arg(y)));
    QVERIFY2(Dark(picture.At(left, y)) && Dark(picture.At(right, y)),
             qPrintable(QStringLiteral("stem row %1: %2 .. %3").arg(y).arg(left).arg(right)));
  }
  // Beyond the rounded corners the window shows nothing of its own.
  QVERIFY(!picture.Painted(0, 0));
  QVERIFY(!picture.Painted(picture.width() - 1, 0));
  if (composed) {
    // Smooth edges: pixels of the outline are partly transparent.
    int partial = 0;
    for (int y = 0; y < picture.height(); ++y) {
      for (int x = 0; x < picture.width(); ++x) {
        const int alpha = picture.At(x, y).alpha();
        partial += alpha > 0 && alpha < 255 ? 1 : 0;
      }
    }
    QVERIFY(partial > 10);
  }
}

// While a message shows, the main window beneath stays visible, dimmed: without a compositor the
// screen shows each point as black at opacity 64 over it would show it (points away from the
// message window: the title bar, the close button); a composing desktop gets translucent black
// windows of that opacity to blend.
void BalloonAndOverlayTest::overlayDimsWithoutHiding() {
  const bool composed = DesktopComposites();
  MainWindowFixture fixture;
  QVERIFY(WaitForTweens());
  QList<QPoint> points;
  QList<QColor> expected;
  const QImage before = Screen();
  for (const Panel* under : {frmMain->pnlTitle, frmMain->pnlCloseHolder}) {
    const QPoint point = under->mapToGlobal(QPoint(4, 4));
    const QColor shown = before.pixelColor(point);
    const auto dimmed = [](int value) { return (value * (255 - kOverlayAlpha) + 127) / 255; };
    points << point;
    expected << QColor(dimmed(shown.red()), dimmed(shown.green()), dimmed(shown.blue()));
  }
  const auto near = [](const QColor& a, const QColor& b) {
    return std::abs(a.red() - b.red()) <= 2 && std::abs(a.green() - b.green()) <= 2 && std::abs(a.blue() - b.blue()) <= 2;
  };
  const auto allDimmed = [&](QList<QColor>& seen) {
    const QImage screen = Screen();
    seen.clear();
    for (const QPoint& point : points) seen << screen.pixelColor(point);
    for (qsizetype i = 0; i < points.size(); ++i) {
      if (!near(seen[i], expected[i])) return false;
    }
    return true;
  };
  QList<QColor> seen;
  QList<QWidget*> overlays;
  ShowMessageDriven(msgtError, QStringLiteral("Ошибка!"), QStringLiteral("Проверка затемнения"), [&] {
    for (QWidget* window : QApplication::topLevelWidgets()) {
      if (window->objectName() == QStringLiteral("GrayOutForm") && window->isVisible()) overlays << window;
    }
    if (composed) {
      for (QWidget* overlay : overlays) {
        QCOMPARE(int(AlphaBlendValue(overlay)), kOverlayAlpha);
        QCOMPARE(overlay->palette().brush(QPalette::Window).color(), QColor(Qt::black));
        QVERIFY(overlay->palette().brush(QPalette::Window).texture().isNull());
      }
    } else {
      static_cast<void>(QTest::qWaitFor([&] { return allDimmed(seen); }));
      SaveScreenScreenshot(QStringLiteral("overlay_without_compositor"));
    }
    QTest::keyClick(frmMessage, Qt::Key_Escape);
  });
  QCOMPARE(overlays.size(), QGuiApplication::screens().size());
  if (composed) return;
  for (qsizetype i = 0; i < points.size(); ++i) {
    QVERIFY2(near(seen[i], expected[i]), qPrintable(QStringLiteral("%1 under the overlay: %2, not %3")
                                                       .arg(before.pixelColor(points[i]).name(), seen[i].name(),
                                                            expected[i].name())));
  }
}

WINDOW_TEST_MAIN(BalloonAndOverlayTest)
#include "balloon_and_overlay_test.moc"
