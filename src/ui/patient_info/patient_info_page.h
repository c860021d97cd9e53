#pragma once
// The patient information page: the selected case as a read-only text.

#include <QObject>

class QWidget;

class PatientInfoPage : public QObject {
  Q_OBJECT

 public:
  explicit PatientInfoPage(QWidget* tsInfo);
};
