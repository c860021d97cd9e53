// The frame photographed in its states, for people to look at; each picture is checked for the
// colours of the state it shows.
#include <QImage>
#include <QTest>

#include "main_window_fixture.h"
#include "platform/widgets/bgr_color.h"
#include "platform/widgets/page_control.h"
#include "platform/widgets/panel.h"
#include "screenshots.h"
#include "ui/main_window/client_app.h"
#include "ui/main_window/main_window.h"

namespace {

// The colour of the picture just inside the widget's top left corner.
quint32 CornerColour(const QImage& shot, const QWidget* widget) {
  const QPoint corner = widget->mapTo(frmMain, QPoint(2, 2));
  return ColorToBgr(shot.pixelColor(corner * shot.devicePixelRatio()));
}

QImage Shoot(const QString& name) {
  const QString path = SaveWidgetScreenshot(frmMain, name);
  QImage image(path);
  image.setDevicePixelRatio(frmMain->devicePixelRatioF());
  return image;
}

}  // namespace

class FrameScreenshotsTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { DemoServer(); }

  void states() {
    MainWindowFixture fixture;
    WaitForTweens();
    QImage list = Shoot(QStringLiteral("main_window_list"));
    QCOMPARE(CornerColour(list, frmMain->pnlCloseHolder), 1381887u);
    QCOMPARE(CornerColour(list, frmMain->pnlTitle), 15790320u);

    RunCommand(cmdSetting);
    WaitForTweens();
    QImage settings = Shoot(QStringLiteral("main_window_settings"));
    QCOMPARE(CornerColour(settings, frmMain->pnlCloseHolder), 33023u);
    QCOMPARE(CornerColour(settings, frmMain->pnlSaveHolder), 65408u);
    QCOMPARE(CornerColour(settings, frmMain->pnlTitle), 14811135u);

    ClientCancelClick();
    WaitForTweens();
    ToggleMenu();
    WaitForTweens();
    QImage menu = Shoot(QStringLiteral("main_window_menu"));
    QCOMPARE(CornerColour(menu, frmMain->pnlMenu), 16119285u);
    QVERIFY(frmMain->pnlMenu->geometry().right() < frmMain->pnlHolderBG->width());
    QCOMPARE(frmMain->pnlMenu->height(), frmMain->pcMain->height() + 5);

    RunCommand(cmdAbout);
    WaitForTweens();
    QImage about = Shoot(QStringLiteral("main_window_about"));
    QCOMPARE(CornerColour(about, frmMain->tsAbout), 16777215u);
  }
};

QTEST_MAIN(FrameScreenshotsTest)
#include "frame_screenshots_test.moc"
