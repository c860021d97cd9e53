#pragma once
// The patient information page: the selected case as a read-only text with a copy menu.

#include <QObject>

class QAction;
class QMenu;
class QTextEdit;
class QWidget;

class PatientInfoPage : public QObject {
  Q_OBJECT

 public:
  explicit PatientInfoPage(QWidget* tsInfo);

  QTextEdit* mInfo = nullptr;
  QMenu* pmContex = nullptr;
  QAction* miCopySelected = nullptr;
  QAction* miCopyAll = nullptr;

  void miCopySelectedClick();
  void miCopyAllClick();
};
