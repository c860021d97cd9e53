#pragma once
// The work page: the MO's work marks and daily case counts, and the button that marks a day.

#include <QObject>

class DrawGrid;
class Panel;
class QWidget;
class SpeedButton;
class TSQLTableToGrid;

class WorkPage : public QObject {
  Q_OBJECT

 public:
  explicit WorkPage(QWidget* tsWork);

  Panel* Panel3 = nullptr;
  SpeedButton* btnMark = nullptr;
  DrawGrid* dgWork = nullptr;

  // The adapter that shows WorkListTable in dgWork.
  TSQLTableToGrid* Adapter() const { return adapter_; }

 private:
  void btnMarkClick();

  TSQLTableToGrid* adapter_ = nullptr;
};
