/*
 * Polls the condition every 10 ms while events run, and gives up once the time has passed.
 */
#include "event_waits.h"

#include <QElapsedTimer>
#include <QTest>

bool WaitUntil(const std::function<bool()>& condition, int timeoutMs) {
  QElapsedTimer timer;
  timer.start();
  while (!condition()) {
    if (timer.elapsed() > timeoutMs) return false;
    QTest::qWait(10);
  }
  return true;
}
