#pragma once
// The drop-down calendar of a date edit, with the buttons "Сегодня" and "Очистить"; it speaks
// Russian on every machine.

#include <QDate>
#include <QFrame>

class QCalendarWidget;

class CalendarPopup : public QFrame {
  Q_OBJECT

 public:
  explicit CalendarPopup(QWidget* parent = nullptr);

  // Shows the popup below the given widget with the given day selected (today when invalid).
  void ShowBelow(QWidget* anchor, const QDate& selected);

 signals:
  void DateChosen(const QDate& date);
  void TodayChosen();
  void ClearChosen();

 private:
  QCalendarWidget* calendar_;
};
