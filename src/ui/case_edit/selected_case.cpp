/*
 * Fetches the case of the list grid's current row through TSQLRecs::GetCurrent.
 */
#include "ui/case_edit/selected_case.h"

#include "platform/grid/draw_grid.h"
#include "records/record_types.h"
#include "ui/case_list/case_list_page.h"
#include "ui/main_window/main_window.h"

std::unique_ptr<TSQLRecs> SelectedCase() { return TSQLRecs::GetCurrent(frmMain->caseList->dgList->Row()); }
