/*
 * Keeps one replaceable clock in a function-local static; Now falls back to the system's local
 * time while it is empty.
 */
#include "platform/format/clock.h"

namespace {
std::function<QDateTime()>& Clock() {
  static std::function<QDateTime()> clock;
  return clock;
}
}  // namespace

QDateTime Now() {
  const auto& clock = Clock();
  return clock ? clock() : QDateTime::currentDateTime();
}

void SetNow(std::function<QDateTime()> clock) { Clock() = std::move(clock); }
