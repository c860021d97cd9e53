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
  {
    std::unique_ptr<TSQLRecs> R;
    try {
      R = IsNew ? std::make_unique<TSQLRecs>() : SelectedCase();
    } catch (const ERecordWrite& error) {
      ShowCaseError(QString::fromUtf8(error.what()));
      return;
    }
    FillCase(*frmMain->caseEdit, *R, Settings().CurrentMO);
    TSQLRestClientURI& client = *Connection().RestClient;
    // A refused store keeps the pages open with what was typed, so it can be saved again.
    if (IsNew && client.Add(*R) == 0) {
      ShowCaseError(QStringLiteral("Ошибка при добавления записи"));
      return;
    }
    if (!IsNew && !client.Update(*R)) {
      ShowCaseError(QStringLiteral("Ошибка при изменении записи"));
      return;
    }
  }
  // A stored case leaves the pages before the list reloads: should the reload fail, the pages
  // are no longer there to store the case a second time.
  ClientCancelClick();
  LoadCaseList();
  EnableListButtons(Connection().CaseListTable.get(), frmMain->btnEdit, frmMain->btnDel);
}
