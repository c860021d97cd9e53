/*
 * Opens the case edit pages: a new case is emptied by PrepareNewCase, an existing one is fetched
 * by SelectedCase and shown by ShowCase. Both then pass through ResetPages, which leaves every
 * frame neutral and the person's page in front.
 */
#include "ui/case_edit/case_editing.h"

#include "platform/widgets/combo_box.h"
#include "platform/widgets/date_time_edit.h"
#include "platform/widgets/page_control.h"
#include "records/record_types.h"
#include "ui/case_edit/case_edit_pages.h"
#include "ui/case_edit/case_validation.h"
#include "ui/case_edit/selected_case.h"
#include "ui/main_window/main_window.h"

namespace {

// Every frame silver and the person's page in front, ready for typing the surname.
void ResetPages() {
  SetFrameColors(OptionalControls, NeutralFrameColor);
  SetFrameColors(RequiredControls, NeutralFrameColor);
  // The attack time is in neither control list, so its frame has to be reset on its own.
  SetFrameColor(frmMain->caseEdit->dedtTimeNapad, NeutralFrameColor);
  frmMain->pcMain->SetActivePage(frmMain->tsDataPat);
  frmMain->caseEdit->cbbFam->setFocus();
}

}  // namespace

void OpenCaseForAdding() {
  PrepareNewCase(*frmMain->caseEdit);
  ResetPages();
}

void OpenCaseForEditing() {
  LoadCase();
  ResetPages();
}

void LoadCase() {
  // A failure to fetch the row leaves this function before anything on the pages changes.
  const std::unique_ptr<TSQLRecs> R = SelectedCase();
  ShowCase(*frmMain->caseEdit, *R);
}
