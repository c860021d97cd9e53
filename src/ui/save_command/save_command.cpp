/*
 * Saves according to CurrentMode: adding or editing validates the case before SaveCase (true when
 * adding), the settings and treatments modes save their pages, and any other mode does nothing.
 */
#include "ui/save_command/save_command.h"

#include "ui/case_edit/case_saving.h"
#include "ui/case_edit/case_validation.h"
#include "ui/main_window/client_app.h"
#include "ui/settings/settings_saving.h"

void ClientSaveClick() {
  switch (CurrentMode) {
    case cmdAdd:
      if (ValidateCase()) SaveCase(true);
      break;
    case cmdEdit:
      if (ValidateCase()) SaveCase(false);
      break;
    case cmdSetting:
      SaveSettingsPage();
      break;
    case cmdObrab:
      SaveObrabPage();
      break;
    default:
      break;
  }
}
