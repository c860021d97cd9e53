/*
 * Tests DragActiveForm, which drags a borderless window from a press on its title, and
 * SetDateOrClear, which fills a DateTimeEdit with a date or empties it for 0. In the drag cases,
 * the moves and the release are queued on a zero-delay timer before the press, so they are
 * delivered while the press is being handled.
 */
#include <QLabel>
#include <QtTest>

#include "platform/format/date_codec.h"
#include "platform/format/format_settings.h"
#include "platform/widgets/date_time_edit.h"
#include "utility/form_helpers.h"
#include "window_test_main.h"

namespace {

// The title of a borderless window: pressing it drags the window.
class DragTitle : public QLabel {
 public:
  using QLabel::QLabel;

 protected:
  // Any button press starts the drag; the event itself is not inspected.
  void mousePressEvent(QMouseEvent*) override { DragActiveForm(); }
};

struct DragWindow {
  QWidget form{nullptr, Qt::FramelessWindowHint};
  // The title is a child of form, so it is deleted together with form.
  DragTitle* title = new DragTitle(QStringLiteral("Авторизация"), &form);

  DragWindow() {
    form.setGeometry(100, 100, 300, 200);
    title->setGeometry(0, 0, 300, 40);
  }
};

}  // namespace

class FormHelpersTest : public QObject {
  Q_OBJECT

 private slots:
  // Russian formats make dates read as dd.MM.yyyy, which the expected texts rely on.
  void initTestCase() { AppFormatSettings() = FormatSettings::Russian(); }
  void dragFollowsTheMouseUntilTheButtonIsReleased();
  void maximisedWindowIsNotDragged();
  void setDateOrClear_data();
  void setDateOrClear();
};

void FormHelpersTest::dragFollowsTheMouseUntilTheButtonIsReleased() {
  DragWindow window;
  window.form.show();
  window.form.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&window.form));
  QWindow* handle = window.form.windowHandle();
  // The press point is in the form's coordinates. A move of (30,15) from a form at (100,100)
  // should put the form at (130,115).
  const QPoint press(20, 20);
  // The real cursor is placed over the press point too, and processEvents lets the platform take
  // that in before the press.
  QCursor::setPos(window.form.mapToGlobal(press));
  QCoreApplication::processEvents();

  QPoint positionAfterMove;
  QTimer::singleShot(0, this, [&] {
    QTest::mouseMove(handle, press + QPoint(30, 15));
    positionAfterMove = window.form.pos();
    // The window follows the cursor, so the cursor is at the pressed point of the window again.
    QTest::mouseRelease(handle, Qt::LeftButton, {}, press);
  });
  QTest::mousePress(handle, Qt::LeftButton, {}, press);

  // The position is checked inside the timer, during the drag, and again after the press has been
  // handled.
  QCOMPARE(positionAfterMove, QPoint(130, 115));
  QCOMPARE(window.form.pos(), QPoint(130, 115));
  // After the release the mouse no longer drags the window.
  QTest::mouseMove(handle, QPoint(100, 100));
  QCOMPARE(window.form.pos(), QPoint(130, 115));
}

void FormHelpersTest::maximisedWindowIsNotDragged() {
  DragWindow window;
  window.form.showMaximized();
  window.form.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&window.form));
  QVERIFY(window.form.windowState() & Qt::WindowMaximized);
  QWindow* handle = window.form.windowHandle();
  // A maximised window must stay where it is however the mouse moves.
  const QPoint start = window.form.pos();
  const QPoint press(20, 20);
  QCursor::setPos(window.form.mapToGlobal(press));
  QCoreApplication::processEvents();

  bool moveSent = false;
  QTimer::singleShot(0, this, [&] {
    QTest::mouseMove(handle, press + QPoint(30, 15));
    QTest::mouseRelease(handle, Qt::LeftButton, {}, press + QPoint(30, 15));
    moveSent = true;
  });
  QTest::mousePress(handle, Qt::LeftButton, {}, press);
  // QTRY_VERIFY spins the event loop until the timer has sent its move and release.
  QTRY_VERIFY(moveSent);
  QCOMPARE(window.form.pos(), start);
}

void FormHelpersTest::setDateOrClear_data() {
  QTest::addColumn<bool>("startInTimeMode");
  QTest::addColumn<double>("value");
  QTest::addColumn<QString>("text");
  QTest::addColumn<double>("date");
  // Dates are encoded as doubles. day has no time part, while dayAndTime adds 18:30 to the same
  // day.
  const double day = EncodeDateTime({2024, 5, 1});
  const double dayAndTime = EncodeDateTime({2024, 5, 1, 18, 30});
  QTest::newRow("0 empties") << false << 0.0 << QString() << 0.0;
  QTest::newRow("0 empties a time edit") << true << 0.0 << QString() << 0.0;
  QTest::newRow("a day") << false << day << QStringLiteral("01.05.2024") << day;
  // The time part is dropped from the text and from Date, yet DateTime keeps the full value passed
  // in.
  QTest::newRow("a day and time") << false << dayAndTime << QStringLiteral("01.05.2024") << day;
  QTest::newRow("a time edit turns into a date edit")
      << true << dayAndTime << QStringLiteral("01.05.2024") << day;
}

void FormHelpersTest::setDateOrClear() {
  QFETCH(bool, startInTimeMode);
  QFETCH(double, value);
  QFETCH(QString, text);
  QFETCH(double, date);
  DateTimeEdit edit;
  // The edit starts in either time mode or date mode with a different value, so the result cannot
  // come from the start state.
  if (startInTimeMode) {
    edit.SetTime(EncodeDateTime({2020, 2, 3, 9, 15}));
  } else {
    edit.SetDate(EncodeDateTime({2020, 2, 3}));
  }
  SetDateOrClear(&edit, value);
  QCOMPARE(edit.text(), text);
  QCOMPARE(edit.Date(), date);
  QCOMPARE(edit.DateTime(), value);
  // Only a non-zero value must force date mode; after 0 the mode is not checked.
  if (value != 0) QCOMPARE(edit.EditType(), DateTimeEditType::Date);
}

WINDOW_TEST_MAIN(FormHelpersTest)
#include "form_helpers_test.moc"
