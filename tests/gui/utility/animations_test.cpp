/*
 * Tests the tween helpers. AnimateColor, AnimateMove, AnimateShake and AnimateAlpha each change
 * their target over time and call back with the target when done. The cases wait with WaitUntil
 * while recording the values they see. They then check the end value and the direction of change.
 * They also check that a second colour tween on one panel replaces the first without its callback,
 * that a move and a fade of one window both finish, and that deleting the target or the window in
 * a callback is tolerated.
 */
#include <QPointer>
#include <QVariantAnimation>
#include <QtTest>

#include "event_waits.h"
#include "platform/widgets/panel.h"
#include "utility/animations.h"
#include "window_test_main.h"


class AnimationsTest : public QObject {
  Q_OBJECT

 private slots:
  void secondTweenStopsTheFirstWithoutItsCallback();
  void moveIsVerticalOnlyForOne_data();
  void moveIsVerticalOnlyForOne();
  void shakeSwingsAndEndsWhereItStarted();
  void alphaFadesInAndOut();
  void moveAndFadeOfOneWindowRunTogether();
  void callbackMayDeleteTheWindow();
  void deletingTheTargetEndsItsTween();
};

void AnimationsTest::secondTweenStopsTheFirstWithoutItsCallback() {
  QWidget window;
  window.resize(200, 100);
  auto* panel = new Panel(&window);
  panel->setGeometry(0, 0, 200, 50);
  panel->SetColor(QColor(0, 0, 0));
  window.show();

  int firstCalls = 0;
  int secondCalls = 0;
  QWidget* secondSender = nullptr;
  AnimateColor(panel, QColor(200, 100, 0), [&](QWidget*) { ++firstCalls; });
  // The tween advances only on the event loop, so right after the call the colour is still the
  // start value.
  QCOMPARE(panel->Color(), QColor(0, 0, 0));
  QVERIFY(WaitUntil([&] { return panel->Color() != QColor(0, 0, 0); }));

  const QColor stoppedAt = panel->Color();
  AnimateColor(panel, QColor(0, 0, 250), [&](QWidget* sender) {
    ++secondCalls;
    secondSender = sender;
  });
  // Starting the second tween leaves the colour where the first stopped; it neither jumps back nor
  // jumps ahead.
  QCOMPARE(panel->Color(), stoppedAt);

  QList<QColor> seen;
  QVERIFY(WaitUntil([&] {
    seen.append(panel->Color());
    return secondCalls > 0;
  }));
  // The first tween started earlier: had it gone on, it would have ended by now.

  QCOMPARE(firstCalls, 0);
  QCOMPARE(secondCalls, 1);
  QCOMPARE(secondSender, panel);
  QCOMPARE(panel->Color(), QColor(0, 0, 250));
  // The second tween starts where the first stopped: red only falls from there, blue only rises.
  int red = stoppedAt.red();
  int blue = stoppedAt.blue();
  // Each sample is compared with the one before it, starting from stoppedAt. For example, red 40,
  // 30, 0 passes, while 40 followed by 45 fails.
  for (const QColor& color : seen) {
    QVERIFY2(color.red() <= red && color.blue() >= blue, qPrintable(color.name()));
    red = color.red();
    blue = color.blue();
  }
}

void AnimationsTest::moveIsVerticalOnlyForOne_data() {
  QTest::addColumn<int>("vertical");
  QTest::addColumn<QPoint>("end");
  // The vertical flag is a quint8. Only 1 moves along y, to 120 with x kept at 10; 0, 2 and 255
  // all move x to 120 and keep y at 20.
  QTest::newRow("0") << 0 << QPoint(120, 20);
  QTest::newRow("1") << 1 << QPoint(10, 120);
  QTest::newRow("2") << 2 << QPoint(120, 20);
  QTest::newRow("255") << 255 << QPoint(120, 20);
}

void AnimationsTest::moveIsVerticalOnlyForOne() {
  QFETCH(int, vertical);
  QFETCH(QPoint, end);
  QWidget window;
  window.resize(300, 300);
  auto* control = new QWidget(&window);
  control->setGeometry(10, 20, 50, 30);
  window.show();

  QPoint positionInCallback;
  bool done = false;
  // 120 is the target coordinate on the chosen axis, not an offset: from x=10 the end is x=120.
  AnimateMove(control, 120, quint8(vertical), [&](QWidget* sender) {
    positionInCallback = sender->pos();
    done = true;
  });
  QCOMPARE(control->pos(), QPoint(10, 20));
  QList<QPoint> seen;
  QVERIFY(WaitUntil([&] {
    seen.append(control->pos());
    return done;
  }));
  QCOMPARE(positionInCallback, end);
  QCOMPARE(control->pos(), end);
  QCOMPARE(control->size(), QSize(50, 30));
  // Every sample must keep the fixed axis, so the control never drifts diagonally on its way.
  for (const QPoint& p : seen) {
    if (vertical == 1) {
      QCOMPARE(p.x(), 10);
    } else {
      QCOMPARE(p.y(), 20);
    }
  }
}

void AnimationsTest::shakeSwingsAndEndsWhereItStarted() {
  QWidget form;
  form.resize(200, 100);
  form.move(300, 200);
  form.show();
  QVERIFY(QTest::qWaitForWindowExposed(&form));
  const QPoint origin = form.pos();

  AnimateShake(&form);
  // Stepped through by hand, so that every swing is seen however late the machine ticks.
  auto* tween = form.findChild<QVariantAnimation*>();
  QVERIFY(tween);
  tween->pause();
  QList<QPoint> seen;
  // Samples every 10 ms across AnimationDuration. The tween is paused first so the running clock
  // cannot move it between setCurrentTime and pos.
  for (int time = 0; time < AnimationDuration; time += 10) {
    tween->setCurrentTime(time);
    seen.append(form.pos());
  }
  tween->resume();
  // The tween lets go of the form when it has ended.
  QVERIFY(WaitUntil([&] { return form.findChild<QVariantAnimation*>() == nullptr; }));
  QCOMPARE(form.pos(), origin);
  bool movedX = false;
  bool movedY = false;
  for (const QPoint& p : seen) {
    const QPoint offset = p - origin;
    // Each swing stays within 5 pixels of the origin on each axis, yet over the samples the form
    // must move along both axes.
    QVERIFY(qAbs(offset.x()) <= 5 && qAbs(offset.y()) <= 5);
    movedX = movedX || offset.x() != 0;
    movedY = movedY || offset.y() != 0;
  }
  QVERIFY(movedX);
  QVERIFY(movedY);
}

void AnimationsTest::alphaFadesInAndOut() {
  QWidget form;
  form.resize(100, 100);
  SetAlphaBlendValue(&form, 0);
  form.show();

  bool shown = false;
  AnimateAlpha(&form, 255, [&](QWidget*) { shown = true; });
  // The alpha stays 0 until the event loop runs the tween.
  QCOMPARE(int(AlphaBlendValue(&form)), 0);
  QVERIFY(WaitUntil([&] { return shown; }));
  QCOMPARE(int(AlphaBlendValue(&form)), 255);

  int alphaInCallback = -1;
  AnimateAlpha(&form, 0, [&](QWidget* sender) { alphaInCallback = AlphaBlendValue(sender); });
  QVERIFY(WaitUntil([&] { return alphaInCallback >= 0; }));
  // The callback already sees the end value applied to its sender.
  QCOMPARE(alphaInCallback, 0);
}

void AnimationsTest::moveAndFadeOfOneWindowRunTogether() {
  QWidget menu;
  menu.resize(241, 169);
  menu.move(100, 115);
  SetAlphaBlendValue(&menu, 0);
  menu.show();
  QVERIFY(QTest::qWaitForWindowExposed(&menu));

  bool moved = false;
  bool faded = false;
  // Moves the menu vertically to y=128 while fading it in on the same window; neither tween may
  // stop the other.
  AnimateMove(&menu, 128, 1, [&](QWidget*) { moved = true; });
  AnimateAlpha(&menu, 255, [&](QWidget*) { faded = true; });
  QVERIFY(WaitUntil([&] { return moved && faded; }));
  QCOMPARE(menu.pos().y(), 128);
  QCOMPARE(int(AlphaBlendValue(&menu)), 255);
}

void AnimationsTest::callbackMayDeleteTheWindow() {
  // QPointer turns null when the widget is deleted, which is how the wait notices the callback's
  // delete.
  QPointer<QWidget> form = new QWidget;
  form->resize(100, 100);
  form->show();
  AnimateAlpha(form, 0, [](QWidget* sender) { delete sender; });
  QVERIFY(WaitUntil([&] { return form.isNull(); }));
  // The finished tween, let go of before the callback, is deleted later: without its target.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void AnimationsTest::deletingTheTargetEndsItsTween() {
  // The window is heap-allocated so it can be deleted while its panel's tween is running.
  auto* window = new QWidget;
  window->resize(200, 100);
  auto* panel = new Panel(window);
  window->show();
  panel->SetColor(QColor(0, 0, 0));
  bool called = false;
  AnimateColor(panel, QColor(255, 0, 0), [&](QWidget*) { called = true; });
  QVERIFY(WaitUntil([&] { return panel->Color() != QColor(0, 0, 0); }));
  // A tween started later on another panel: when it has ended, the first would have too.
  Panel witness;
  bool witnessEnded = false;
  AnimateColor(&witness, QColor(0, 255, 0), [&](QWidget*) { witnessEnded = true; });
  // Deleting the window also deletes the panel, its child, while the panel's tween is still
  // running.
  delete window;
  QVERIFY(WaitUntil([&] { return witnessEnded; }));
  // The callback must never be reached for a target that was deleted.
  QVERIFY(!called);
}

WINDOW_TEST_MAIN(AnimationsTest)
#include "animations_test.moc"
