/*
 * Runs the save command of the settings and treatments pages. Each page's writes run inside
 * Written, which turns a record error into an error message and a false result. Only a true result
 * hides the page's tab and returns to the list.
 */
#include "ui/settings/settings_saving.h"

#include "platform/widgets/combo_box.h"
#include "platform/widgets/page_control.h"
#include "records/app_constants.h"
#include "records/client_settings.h"
#include "records/server_options.h"
#include "ui/case_list/case_list_loading.h"
#include "ui/main_window/client_app.h"
#include "ui/main_window/main_window.h"
#include "ui/message_window/message_window.h"
#include "records/record_lookup.h"
#include "ui/settings/reporting_year.h"
#include "ui/settings/settings_page.h"
#include "ui/settings/settings_records.h"

namespace {

// Runs the writes of a page; a failed one is shown under "Ошибка!" and the page stays open.
template <typename Writes>
bool Written(Writes writes) {
  try {
    writes();
    return true;
  } catch (const ERecordError& error) {
    frmMessage->ShowModalForm(msgtError, QStringLiteral("Ошибка!"), QString::fromUtf8(error.what()));
    return false;
  }
}

}  // namespace

void SaveSettingsPage() {
  TfrmMain& f = *frmMain;
  const bool written = Written([&f] {
    // The stocks are prepared before the year option is written, so an edit without a number
    // throws before anything is stored.
    const std::unique_ptr<TSQLRemaining> remaining = PrepareRemaining(*f.settingsPage);
    const int year = f.settingsPage->cbbCurrentYear->ItemIndex();
    WriteMOOption(OptionCurrentYear, year);
    ShowStoredYear(year);
    WriteRemaining(*remaining);
  });
  // On failure the tab stays visible, so the user can correct the edits and save again.
  if (!written) return;
  f.tsSetting->SetTabVisible(false);
  ClientCancelClick();
  LoadCaseList();
  UpdateTitle(Settings().AppTitle, AppVersion);
}

void SaveObrabPage() {
  TfrmMain& f = *frmMain;
  if (!Written([&f] { SaveObrab(*f.obrabPage); })) return;
  f.tsObrab->SetTabVisible(false);
  ClientCancelClick();
}
