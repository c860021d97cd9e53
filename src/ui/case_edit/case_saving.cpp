#include <memory>

#include "records/client_settings.h"
#include "records/connection.h"
#include "records/record_lookup.h"
#include "records/record_types.h"
#include "ui/case_edit/case_messages.h"
#include "ui/case_edit/case_saving.h"
#include "ui/case_edit/selected_case.h"
#include "ui/case_list/case_list_loading.h"
#include "ui/main_window/client_app.h"
#include "ui/main_window/main_window.h"

void SaveCase(bool IsNew) {
  try {
    const std::unique_ptr<TSQLRecs> R = IsNew ? std::make_unique<TSQLRecs>() : SelectedCase();
    FillCase(*frmMain->caseEdit, *R, Settings().CurrentMO);
    // A case deleted elsewhere while its pages were open (ID 0) is not added again: its update
    // fails.
    if (IsNew) {
      AddOrRaise(*R);
    } else {
      UpdateOrRaise(*R);
    }
  } catch (const ERecordError& error) {
    // A case that could not be fetched or stored keeps the pages open with what was typed, so
    // it can be saved again.
    ShowCaseError(QString::fromUtf8(error.what()));
    return;
  }
  // A stored case leaves the pages before the list reloads: should the reload fail, the pages
  // are no longer there to store the case a second time.
  ClientCancelClick();
  LoadCaseList();
  EnableListButtons(Connection().CaseListTable.get(), frmMain->btnEdit, frmMain->btnDel);
}
