#pragma once
// The work page: the MO's work marks and daily case counts.

#include <QObject>

class QWidget;

class WorkPage : public QObject {
  Q_OBJECT

 public:
  explicit WorkPage(QWidget* tsWork);
};
