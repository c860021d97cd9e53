/*
 * Decides which day a mark press records and writes mark 2 for it. WorkMarkDay maps a morning time
 * to the previous day. SetWorkMark then looks up that day's record of the current MO and updates
 * or adds it.
 */
#include "ui/work_page/work_mark_day.h"

#include "platform/format/clock.h"
#include "platform/format/date_codec.h"
#include "records/client_settings.h"
#include "records/record_types.h"
#include "records/record_lookup.h"

namespace {

// Bounds in milliseconds since midnight: 21,600,000 and 36,000,000.
constexpr int kWindowStart = 6 * 3600 * 1000;
constexpr int kWindowEnd = 10 * 3600 * 1000;
constexpr qint32 kNoBittenPersons = 2;

}  // namespace

std::optional<QDate> WorkMarkDay(const QDateTime& now) {
  const int millisecond = now.time().msecsSinceStartOfDay();
  // For example, 10:00:00.001 gives 36,000,001, past the end, so no day is returned.
  if (millisecond < kWindowStart || millisecond > kWindowEnd) return std::nullopt;
  return now.date().addDays(-1);
}

bool SetWorkMark() {
  const std::optional<QDate> day = WorkMarkDay(Now());
  if (!day) return false;
  // The stored mark holds the day's number with no time of day.
  const TDateTime dateMark = static_cast<double>(DateToDays(day->year(), day->month(), day->day()));
  // Date() matches the day whether the mark was stored as yyyy-mm-dd or with a time.
  TSQLWork work;
  RetrieveOrRaise(work, QStringLiteral("MO = ? and Date(DateMark) = ?"),
                  {Settings().CurrentMO, day->toString(QStringLiteral("yyyy-MM-dd"))});
  work.MO = Settings().CurrentMO;
  work.Mark = kNoBittenPersons;
  work.DateMark = dateMark;
  UpdateOrAdd(work);
  return true;
}
