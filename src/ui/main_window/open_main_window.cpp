#include "ui/main_window/client_app.h"
#include "ui/main_window/main_window.h"
#include "ui/sort_menu/sort_menu.h"

void OpenMainWindow() {
  new TfrmMain();
  PrepareMainWindow();
  frmMenuSort = new TfrmMenuSort(frmMain);
}
