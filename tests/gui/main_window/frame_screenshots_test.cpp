// The frame photographed in its states, for people to look at; each picture is checked for the
// colours of the state it shows.
#include <QGuiApplication>
#include <QImage>
#include <QCursor>
#include <QScreen>
#include <QTest>

#include "main_window_fixture.h"
#include "platform/widgets/balloon_hints.h"
#include "platform/widgets/bgr_color.h"
#include "platform/widgets/date_time_edit.h"
#include "platform/widgets/page_control.h"
#include "platform/widgets/panel.h"
#include "screenshots.h"
#include "ui/case_edit/case_edit_pages.h"
#include "ui/main_window/client_app.h"
#include "ui/main_window/main_window.h"
#include "ui/message_window/message_window.h"
#include "records/connection.h"
#include "platform/widgets/edit.h"
#include "window_test_main.h"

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

// The colour of the screen's photograph at a point of the screen.
QColor ScreenColour(const QImage& shot, QPoint point) {
  const qreal ratio = qreal(shot.width()) / QGuiApplication::primaryScreen()->geometry().width();
  return shot.pixelColor(point * ratio);
}

// The message window's header grey at its top left and its close button's red at its top right,
// on the screen's photograph.
bool ShowsMessageWindow(const QImage& shot) {
  const QRect place = frmMessage->geometry();
  return ColorToBgr(ScreenColour(shot, place.topLeft() + QPoint(3, 3))) == 15790320u &&
         ColorToBgr(ScreenColour(shot, place.topRight() + QPoint(-3, 3))) == 1381887u;
}

void Press(Qt::Key key) {
  QTest::keyClick(frmMessage->focusWidget() ? frmMessage->focusWidget() : frmMessage, key);
}

}  // namespace

class FrameScreenshotsTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { DemoServer(); }

  // The login and error faces as the screen shows them, over the overlay.
  void messageFaces() {
    CreateMessageWindow();
    bool login = false;
    ShowMessageDriven(msgtLogin, QStringLiteral("Авторизация"), QString(), [&] {
      TypeText(frmMessage->edtLogin, QStringLiteral("гб1"));
      login = ShowsMessageWindow(SaveScreenScreenshotWhen(QStringLiteral("message_login"), ShowsMessageWindow));
      Press(Qt::Key_Escape);
    });
    bool error = false;
    ShowMessageDriven(msgtError, QStringLiteral("Ошибка!"), GetNoResponseText(), [&] {
      error = ShowsMessageWindow(SaveScreenScreenshotWhen(QStringLiteral("message_error"), ShowsMessageWindow));
      Press(Qt::Key_Escape);
    });
    FreeMessageWindows();
    QVERIFY2(login, "the login face's header and close button are not on the screen");
    QVERIFY2(error, "the error face's header and close button are not on the screen");
  }

  void states() {
    MainWindowFixture fixture;
    QVERIFY(WaitForTweens());
    QImage list = Shoot(QStringLiteral("main_window_list"));
    QCOMPARE(CornerColour(list, frmMain->pnlCloseHolder), 1381887u);
    QCOMPARE(CornerColour(list, frmMain->pnlTitle), 15790320u);

    RunCommand(cmdSetting);
    QVERIFY(WaitForTweens());
    QImage settings = Shoot(QStringLiteral("main_window_settings"));
    QCOMPARE(CornerColour(settings, frmMain->pnlCloseHolder), 33023u);
    QCOMPARE(CornerColour(settings, frmMain->pnlSaveHolder), 65408u);
    QCOMPARE(CornerColour(settings, frmMain->pnlTitle), 14811135u);

    ClientCancelClick();
    QVERIFY(WaitForTweens());
    ToggleMenu();
    QVERIFY(WaitForTweens());
    QImage menu = Shoot(QStringLiteral("main_window_menu"));
    QCOMPARE(CornerColour(menu, frmMain->pnlMenu), 16119285u);
    QVERIFY(frmMain->pnlMenu->geometry().right() < frmMain->pnlHolderBG->width());
    QCOMPARE(frmMain->pnlMenu->height(), frmMain->pcMain->height() + 5);

    RunCommand(cmdAbout);
    QVERIFY(WaitForTweens());
    QImage about = Shoot(QStringLiteral("main_window_about"));
    QCOMPARE(CornerColour(about, frmMain->tsAbout), 16777215u);
  }

  // The balloon of a date edit's hint on the add page, over the window.
  void balloonHint() {
    MainWindowFixture fixture;
    RunCommand(cmdAdd);
    QVERIFY(WaitForTweens());
    QWidget* edit = frmMain->caseEdit->dedtDateNapad;
    QCursor::setPos(edit->mapToGlobal(edit->rect().center()));
    QTest::mouseMove(edit, edit->rect().center());
    BalloonWindow* balloon = frmMain->bhMain->Balloon();
    QTRY_VERIFY(balloon->isVisible());
    // clInfoBk inside the balloon, beside its text.
    const QPoint inside = balloon->geometry().topLeft() + QPoint(4, balloon->height() / 2);
    const QImage shot = SaveScreenScreenshotWhen(QStringLiteral("balloon_hint"), [&inside](const QImage& shot) {
      return ScreenColour(shot, inside) == QColor(255, 255, 225);
    });
    QCOMPARE(ScreenColour(shot, inside), QColor(255, 255, 225));
  }
};

WINDOW_TEST_MAIN(FrameScreenshotsTest)
#include "frame_screenshots_test.moc"
