#pragma once
// A date or time edit with an empty state. The edit keeps the whole value it was given (day and
// time of day); in date mode it shows the day and drops down a calendar, in time mode it shows
// hours and minutes. An empty edit reads 0. Typed text is read when the value is asked for or the
// edit is left: dates dotted or as 8 or 6 digits, with the two-digit-year window of the
// program's format settings; times as h:mm or as 4 or 3 digits.

#include <QLineEdit>

#include "platform/widgets/framed_control.h"

class CalendarPopup;

enum class DateTimeEditType { Date, Time };

class DateTimeEdit : public QLineEdit, public FramedControl {
  Q_OBJECT

 public:
  explicit DateTimeEdit(QWidget* parent = nullptr);

  DateTimeEditType EditType() const { return editType_; }
  void SetEditType(DateTimeEditType type);

  // The whole value; 0 when empty. Typed text that is no date (or no time) raises EConvertError.
  double DateTime() const;
  void SetDateTime(double value);
  // The whole days of the value.
  double Date() const;
  // Keeps the whole value and switches to date mode.
  void SetDate(double value);
  // The time of day of the value.
  double Time() const;
  // Keeps the whole value and switches to time mode.
  void SetTime(double value);
  // Empty text, value 0.
  void Clear();

  void ShowCalendar();

  // Wide enough for a whole date (or time) and the calendar button, so layouts never cut it.
  QSize minimumSizeHint() const override;
  QSize sizeHint() const override;

 signals:
  // The focus left the edit (not for its own calendar).
  void Exited();
  // The user changed the value with the calendar.
  void Changed();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  double ReadText(const QString& text) const;
  void Show(double value);
  void Commit();

  DateTimeEditType editType_ = DateTimeEditType::Date;
  double value_ = 0;
  // The text of the last value shown; typed text differs from it.
  QString shownText_;
  QAction* calendarAction_;
  CalendarPopup* calendar_ = nullptr;
};
