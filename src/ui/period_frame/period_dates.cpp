/*
 * Reads the frame's two dates. Each is checked with ShowPeriodDateValidity, which recolours the
 * edit's frame by whether its text converts.
 */
#include "ui/period_frame/period_dates.h"

#include "platform/format/conversions.h"
#include "platform/widgets/date_time_edit.h"
#include "ui/period_frame/period_frame.h"

namespace {

const QColor InvalidDateFrameColor(255, 21, 21);

bool IsReadable(const DateTimeEdit* Edit) {
  try {
    (void)Edit->Date();
    return true;
  } catch (const EConvertError&) {
    return false;
  }
}

double ReadDate(DateTimeEdit* Edit) {
  // The frame is recoloured before reading, so a bad date is already marked when the error is
  // raised.
  ShowPeriodDateValidity(Edit);
  try {
    return Edit->Date();
  } catch (const EConvertError&) {
    Edit->setFocus();
    throw EConvertError(QStringLiteral("Дата «%1» не распознана. Введите её в виде ДД.ММ.ГГГГ или ДДММГГГГ.")
                            .arg(Edit->text()));
  }
}

}  // namespace

PeriodDates ReadPeriodDates(const TfrOP& Frame) {
  PeriodDates dates;
  dates.Begin = ReadDate(Frame.dedtBegin);
  // End is read only after Begin succeeded; a bad begin date stops before the end edit is checked.
  dates.End = ReadDate(Frame.dedtEnd);
  return dates;
}

void ShowPeriodDateValidity(DateTimeEdit* Edit) {
  const QColor color = IsReadable(Edit) ? PeriodDateFrameColor : InvalidDateFrameColor;
  Edit->SetFrameColor(color);
  Edit->SetFrameHotColor(color);
}
