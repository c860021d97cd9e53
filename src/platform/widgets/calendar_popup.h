#pragma once
// The drop-down calendar of a date edit, with the buttons "Сегодня" and "Очистить".

#include <QDate>
#include <QFrame>

class QCalendarWidget;

class CalendarPopup : public QFrame {
  Q_OBJECT

 public:
  explicit CalendarPopup(QWidget* parent = nullptr);

  // Shows the popup below the given widget with the given day selected (today when invalid),
  // month and day names in the given locale.
  void ShowBelow(QWidget* anchor, const QDate& selected, const QLocale& locale);

 signals:
  void DateChosen(const QDate& date);
  void TodayChosen();
  void ClearChosen();

 private:
  QCalendarWidget* calendar_;
};
