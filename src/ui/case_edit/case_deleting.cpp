#include "platform/grid/draw_grid.h"
#include "records/connection.h"
#include "records/record_lookup.h"
#include "records/record_types.h"
#include "ui/case_edit/case_editing.h"
#include "ui/case_edit/case_messages.h"
#include "ui/case_edit/selected_case.h"
#include "ui/case_list/case_list_loading.h"
#include "ui/case_list/case_list_page.h"
#include "ui/main_window/client_app.h"
#include "ui/main_window/main_window.h"

namespace {

// Deletes the case on the server; raises ERecordWrite when the server refused.
void RemoveCase(const TSQLRecs& R) {
  TSQLRestClientURI& client = RestClientOrRaise();
  // The server's own "blob" method runs first. Its answer is not needed: a server may offer no
  // such method, and the deletion of the record that follows decides.
  static_cast<void>(client.CallBack(HttpMethod::Delete, "blob", R.ID, R.Table()));
  if (!client.Delete(R.Table(), R.ID)) throw ERecordWrite("Ошибка при удалении записи");
}

}  // namespace

void DeleteCase() {
  HideMenu();
  if (!ConfirmCaseDeletion()) return;
  try {
    const std::unique_ptr<TSQLRecs> R = SelectedCase();
    // A case deleted elsewhere has nothing left to delete.
    if (R->ID != 0) RemoveCase(*R);
  } catch (const ERecordError& error) {
    // The list stays as it was.
    ShowCaseError(QString::fromUtf8(error.what()));
    return;
  }
  LoadCaseList();
  frmMain->caseList->dgList->setFocus();
  EnableListButtons(Connection().CaseListTable.get(), frmMain->btnEdit, frmMain->btnDel);
}
