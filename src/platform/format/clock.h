#pragma once
// The program's clock: work marks, report periods and file names read the time here, so
// tests can set it.

#include <QDateTime>
#include <functional>

// The current local date and time.
QDateTime Now();
// Replaces the clock; an empty function restores the system clock.
void SetNow(std::function<QDateTime()> clock);
