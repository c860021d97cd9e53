#pragma once
// The period strip of the statistics and export pages: period basis, first and last day.

#include <QWidget>

class ComboBox;
class DateTimeEdit;
class QLabel;
class SpeedButton;

class TfrOP : public QWidget {
  Q_OBJECT

 public:
  explicit TfrOP(QWidget* parent = nullptr);

  DateTimeEdit* dedtBegin = nullptr;
  DateTimeEdit* dedtEnd = nullptr;
  QLabel* lblS = nullptr;
  QLabel* lblPO = nullptr;
  SpeedButton* btnToday = nullptr;
  SpeedButton* btnWeek = nullptr;
  ComboBox* cbbOPSelector = nullptr;
};

// The first day becomes 1 January of the current year, the last day today.
void SetDefaultPeriod(DateTimeEdit* Begin, DateTimeEdit* End);
