#pragma once
// The sort menu: a small window under the sort button that orders the case list.

#include <QWidget>

class TfrmMenuSort : public QWidget {
  Q_OBJECT

 public:
  explicit TfrmMenuSort(QWidget* parent = nullptr);
};

// The one sort menu, created at start-up after the main window.
extern TfrmMenuSort* frmMenuSort;

// Shows the menu when hidden, hides it when shown.
void ToggleSortMenu();
