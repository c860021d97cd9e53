/*
 * Creates the main window, then a message window, calls PrepareMainWindow and parents the sort
 * menu to the main window; the caller owns the result.
 */
#include "ui/main_window/client_app.h"
#include "ui/main_window/main_window.h"
#include "ui/message_window/message_window.h"
#include "ui/sort_menu/sort_menu.h"

std::unique_ptr<TfrmMain> OpenMainWindow() {
  auto window = std::make_unique<TfrmMain>();
  CreateMessageWindow();
  PrepareMainWindow();
  frmMenuSort = new TfrmMenuSort(window.get());
  return window;
}
