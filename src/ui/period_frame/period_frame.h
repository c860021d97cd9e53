#pragma once
// The period strip of the statistics and export pages: period basis, first and last day, and
// the quick periods "Сегодня" and "Неделю".

#include <QColor>
#include <QWidget>

class ComboBox;
class DateTimeEdit;
class QLabel;
class SpeedButton;

// The frame of the period's date edits while their text is a date.
inline const QColor PeriodDateFrameColor(192, 192, 192);

class TfrOP : public QWidget {
  Q_OBJECT

 public:
  explicit TfrOP(QWidget* parent = nullptr);

  // Both days become today.
  void btnTodayClick();
  // The first day becomes today minus 7 days, the last day today: 8 days in all.
  void btnWeekClick();

  DateTimeEdit* dedtEnd = nullptr;
  QLabel* lblS = nullptr;
  QLabel* lblPO = nullptr;
  SpeedButton* btnToday = nullptr;
  SpeedButton* btnWeek = nullptr;
  // The period basis; its item index is the period kind the builders receive.
  ComboBox* cbbOPSelector = nullptr;
  DateTimeEdit* dedtBegin = nullptr;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

// The first day becomes 1 January of the current year, the last day today.
void SetDefaultPeriod(DateTimeEdit* Begin, DateTimeEdit* End);
