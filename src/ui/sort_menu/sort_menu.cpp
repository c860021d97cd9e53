#include "ui/sort_menu/sort_menu.h"

TfrmMenuSort* frmMenuSort = nullptr;

TfrmMenuSort::TfrmMenuSort(QWidget* parent) : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint) {
  setObjectName("frmMenuSort");
}

void ToggleSortMenu() {}
