#include "platform/grid/draw_grid.h"
#include "records/connection.h"
#include "records/record_types.h"
#include "ui/case_edit/case_editing.h"
#include "ui/case_edit/case_messages.h"
#include "ui/case_edit/selected_case.h"
#include "ui/case_list/case_list_loading.h"
#include "ui/case_list/case_list_page.h"
#include "ui/main_window/client_app.h"
#include "ui/main_window/main_window.h"

void DeleteCase() {
  HideMenu();
  if (!ConfirmCaseDeletion()) return;
  {
    const std::unique_ptr<TSQLRecs> R = SelectedCase();
    if (R->ID != 0) {
      // A failed deletion is not reported: the reloaded list still shows the case.
      TSQLRestClientURI& client = *Connection().RestClient;
      client.CallBack(HttpMethod::Delete, "blob", R->ID, R->Table());
      client.Delete(R->Table(), R->ID);
    }
  }
  LoadCaseList();
  frmMain->caseList->dgList->setFocus();
  EnableListButtons(Connection().CaseListTable.get(), frmMain->btnEdit, frmMain->btnDel);
}
