/*
 * Reads the system clock as UTC date parts in whole seconds, and packs them into a TTimeLog.
 */
#include "utc_clock.h"

#include <ctime>

DateTimeParts UtcNowParts() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  return DateTimeParts{utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, 0};
}

int64_t UtcNowTimeLog() { return PackTimeLog(UtcNowParts()); }
