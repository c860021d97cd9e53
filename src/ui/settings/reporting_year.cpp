/*
 * Keeps the stored reporting-year index in a function-static int that starts at 0, and drives the
 * settings page's cbbCurrentYear through frmMain. Every call therefore needs frmMain->settingsPage
 * to exist.
 */
#include "ui/settings/reporting_year.h"

#include "platform/widgets/combo_box.h"
#include "ui/main_window/main_window.h"
#include "ui/settings/settings_page.h"

namespace {

int& StoredYearIndex() {
  static int index = 0;
  return index;
}

}  // namespace

void ShowStoredYear(int index) {
  StoredYearIndex() = index;
  frmMain->settingsPage->cbbCurrentYear->SetItemIndex(index);
}

void RestoreStoredYear() { frmMain->settingsPage->cbbCurrentYear->SetItemIndex(StoredYearIndex()); }

// This reads the combo's item at the stored index, not at the current one.
QString StoredYearItem() { return frmMain->settingsPage->cbbCurrentYear->itemText(StoredYearIndex()); }
