#pragma once
// The treatments page: the acaricide and deratisation report of the MO.

#include <QObject>

class QWidget;

class ObrabPage : public QObject {
  Q_OBJECT

 public:
  explicit ObrabPage(QWidget* tsObrab);
};
