#include "ui/case_edit/selected_case.h"

#include "platform/grid/draw_grid.h"
#include "records/record_types.h"
#include "ui/case_list/case_list_page.h"
#include "ui/main_window/main_window.h"

std::unique_ptr<TSQLRecs> SelectedCase() {
  const auto* grid = qobject_cast<const DrawGrid*>(frmMain->caseList->dgList);
  return TSQLRecs::GetCurrent(grid ? grid->Row() : 0);
}
