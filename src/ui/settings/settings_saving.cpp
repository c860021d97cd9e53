#include "ui/settings/settings_saving.h"

#include "platform/widgets/combo_box.h"
#include "platform/widgets/page_control.h"
#include "records/app_constants.h"
#include "records/client_settings.h"
#include "records/server_options.h"
#include "ui/case_list/case_list_loading.h"
#include "ui/main_window/client_app.h"
#include "ui/main_window/main_window.h"
#include "ui/settings/settings_page.h"
#include "ui/settings/settings_records.h"

void SaveSettingsPage() {
  TfrmMain& f = *frmMain;
  const std::unique_ptr<TSQLRemaining> remaining = PrepareRemaining(*f.settingsPage);
  WriteMOOption(OptionCurrentYear, f.settingsPage->cbbCurrentYear->ItemIndex());
  WriteRemaining(*remaining);
  f.tsSetting->SetTabVisible(false);
  ClientCancelClick();
  LoadCaseList();
  UpdateTitle(Settings().AppTitle, AppVersion);
}

void SaveObrabPage() {
  TfrmMain& f = *frmMain;
  SaveObrab(*f.obrabPage);
  f.tsObrab->SetTabVisible(false);
  ClientCancelClick();
}
